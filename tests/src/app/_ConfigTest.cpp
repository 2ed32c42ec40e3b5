/*
 * Loads configuration documents through a test session and checks the values read back, together
 * with the warnings written for attributes that had to be filled in. Most tests go through arrive,
 * which writes the text to config/config.xml, installs a new global configuration and expects a
 * single "init" event. The document's own checkXMLStructure switch decides whether gaps are filled
 * with defaults. The last test covers the state without a document, before loading and again after
 * finalize.
 */
#include "ServiceTestSupport.h"

#include "app/_Config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using service_test::Session;

namespace {

// The configuration of the session loads the file as its own, whatever it
// is asked to load; the check never holds back "init".
std::shared_ptr<_Config> arrive(Session& session, const std::string& text, const char* asked = nullptr) {
    session.writeFile("config/config.xml", text);
    ::config = std::make_shared<_Config>();
    // The global pointer keeps the object alive as well. The tests below rely on that: they drop
    // the returned pointer at once and keep just a reference, which stays valid until the next
    // call replaces ::config.
    std::shared_ptr<_Config> config = ::config;
    auto start = [&] {
        if (asked) config->load(rt::Request(asked));
        else config->load();
    };
    EXPECT_EQ(session.loadWith(*config, start), std::vector<std::string>{"init"});
    return config;
}

// The full record for one filled attribute. The path names the element and then, after "@", the
// attribute, as in config.module.@dir.
std::string warning(const std::string& path, const std::string& value) {
    return "Config value[" + path + "] not found. Set to default value[" + value +
           "]. | location: _Config/_checkXMLStructure | resource: config/config.xml | reference code: 10009";
}

} // namespace

TEST(_ConfigTest, ShippedFileGetsOnlyTheModuleFolder) {
    Session session;
    // Asks for a file that was never written. That "init" still arrives shows that the argument is
    // ignored in favour of config/config.xml.
    _Config& config = *arrive(session, service_test::readSourceFile("src/config/config.xml"), "nosuch.xml");

    EXPECT_EQ(session.records(), std::vector<std::string>{warning("config.module.@dir", "config/module/")});
    EXPECT_TRUE(config.checkXMLStructure());
    EXPECT_EQ(config.moduleDir(), "config/module/");
    EXPECT_EQ(config.pluginDir(), "config/plugin/");
    EXPECT_EQ(config.extensionDefinition(), "config/extension/extension.xml");
    EXPECT_EQ(config.bookshelfDefinition(), "content/bookshelf/bookshelf.xml");
    // An empty text that raises no warning, since the single record above is for the module
    // folder.
    EXPECT_EQ(config.bookshelfDirectory(), "");
    EXPECT_EQ(config.workspacesDefinition(), "preference/workspace/workspaces.xml");
    EXPECT_EQ(config.themesDefinition(), "preference/theme/themes.xml");
    EXPECT_EQ(config.themesDirectory(), "preference/theme/");
    EXPECT_EQ(config.languageDirectory(), "config/language/");
    EXPECT_EQ(config.publishDefinition(), "config/publish.xml");
    // Filling in a default is logged but not shown to the user.
    EXPECT_TRUE(session.host->prompts.empty());
}

TEST(_ConfigTest, StructureSwitchAndDefaults) {
    // Every attribute that the check fills is present here, so a case that adds this text to a
    // switched-on document expects no warnings.
    const std::string rest = R"(<module dir="m/"/><extension definition="e.xml"/>
        <workspace definition="w.xml"/><theme definition="t.xml" dir="t/"/>)";
    // The switch is read as a number and anything but zero turns the check on, so 2 counts like 1;
    // empty, absent or non-numeric values turn it off. The warnings are compared as a whole list,
    // so their order matters too: module, extension, workspace, then theme.
    const struct {
        const char* name;
        std::string document;
        bool checks;
        std::vector<std::string> warnings;
        std::string moduleDir;
    } cases[] = {
        {"switch 1, complete", R"(<config><database checkXMLStructure="1"/>)" + rest + "</config>", true, {}, "m/"},
        {"switch 2 counts as on", R"(<config><database checkXMLStructure="2"/>)" + rest + "</config>", true, {},
         "m/"},
        // Off: neither checked nor completed, and every later document goes unchecked.
        {"switch 0", R"(<config><database checkXMLStructure="0"/></config>)", false, {}, ""},
        {"switch empty", R"(<config><database checkXMLStructure=""/></config>)", false, {}, ""},
        {"switch absent", R"(<config><database/></config>)", false, {}, ""},
        {"switch not a number", R"(<config><database checkXMLStructure="on"/></config>)", false, {}, ""},
        {"no database", "<config/>", false, {}, ""},
        {"without workspace",
         R"(<config><database checkXMLStructure="1"/><module dir="m/"/><extension definition="e.xml"/>
            <theme definition="t.xml" dir="t/"/></config>)",
         true,
         {warning("config.workspace.@definition", "preference/workspace/workspaces.xml")},
         "m/"},
        {"only the switch",
         R"(<config><database checkXMLStructure="1"/></config>)",
         true,
         {warning("config.module.@dir", "config/module/"),
          warning("config.extension.@definition", "config/extension/extension.xml"),
          warning("config.workspace.@definition", "preference/workspace/workspaces.xml"),
          warning("config.theme.@definition", "preference/theme/themes.xml"),
          warning("config.theme.@dir", "preference/theme/")},
         "config/module/"},
        // An empty value is a value: only a missing attribute is filled.
        {"empty module dir",
         R"(<config><database checkXMLStructure="1"/><module dir=""/><extension definition="e.xml"/>
            <workspace definition="w.xml"/><theme definition="t.xml"/></config>)",
         true,
         {warning("config.theme.@dir", "preference/theme/")},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Records pile up within a session, so a shared one would carry the warnings of one case
        // into the next.
        Session session;
        _Config& config = *arrive(session, c.document);
        EXPECT_EQ(config.checkXMLStructure(), c.checks);
        EXPECT_EQ(session.records(), c.warnings);
        EXPECT_EQ(config.moduleDir(), c.moduleDir);
    }
}

TEST(_ConfigTest, NothingHeldBeforeLoadAndAfterFinalize) {
    Session session;
    auto config = std::make_shared<_Config>();
    auto expectEmpty = [&] {
        // With no document held the check counts as on, the opposite of a loaded document that
        // lacks the switch.
        EXPECT_TRUE(config->checkXMLStructure());
        EXPECT_EQ(config->dir(), "config/");
        // Clears what was noted so far, so that the prompts counted below come from the two
        // lookups that follow.
        session.forget();
        EXPECT_EQ(config->pluginDir(), std::nullopt);
        EXPECT_EQ(config->themesDirectory(), std::nullopt);
        EXPECT_EQ(session.host->prompts,
                  std::vector<std::string>(2, service_test::EMPTY_ACCESS));
    };
    expectEmpty();
    session.writeFile("config/config.xml", R"(<config><database checkXMLStructure="0"/></config>)");
    session.loadWith(*config, [&] { config->load(); });
    // The switch in the document reads as off here, which proves that it was loaded; finalize must
    // then bring back the initial "on".
    EXPECT_FALSE(config->checkXMLStructure());
    config->finalize();
    expectEmpty();
}
