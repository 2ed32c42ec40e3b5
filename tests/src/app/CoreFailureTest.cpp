// How the start-up chain ends when a document cannot be had: a document that
// does not parse ends the application (but the extension list), a server step
// that fails ends the login session and leaves the user at the login form.
#include "CoreTestSite.h"

#include "app/_Bookshelf.h"
#include "framework/events/ProgresserEvent.h"
#include "runtime/app/Application.h"
#include "runtime/net/NetLoader.h"

#include <gtest/gtest.h>

namespace {

using core_test::MALFORMED;
using core_test::StartUp;
using core_test::TestSite;

const std::string EXIT = "\nProgram exit now.";
constexpr std::int64_t LIMIT_MS = 3000;

struct ParseCase {
    const char* name;
    const char* localFile;  // a config/ file, or a server document:
    const char* serverKey;
    std::string prompt;     // the text shown last
    const char* neverAsked; // a later step's request that must not go out
};

class CoreParseFailureTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CoreParseFailureTest, EndsTheApplicationButForTheExtensionList) {
    const ParseCase& c = GetParam();
    TestSite site;
    StartUp s(site.siteRoot());
    if (*c.localFile) s.writeConfig(c.localFile, MALFORMED);
    if (*c.serverKey) site.setDocument(c.serverKey, MALFORMED);
    s.signIn();
    auto& app = rt::Application::instance();
    const bool fatal = std::string(c.serverKey) != "extension";
    if (fatal) {
        ASSERT_TRUE(s.waitFor([&] { return app.quitRequested(); })) << s.program->prompt();
        EXPECT_FALSE(s.chainLoaded());
        // The prompt's field keeps line breaks as carriage returns.
        std::string prompt = s.program->prompt();
        std::replace(prompt.begin(), prompt.end(), '\r', '\n');
        // The message texts may not be in yet when the configuration fails.
        if (std::string(c.localFile) == "config.xml" && prompt.rfind(" [SEVERE] ", 0) == 0) {
            EXPECT_EQ(prompt, " [SEVERE]  | location: Core/init | reference code: 10004" + EXIT);
        } else {
            EXPECT_EQ(prompt, c.prompt);
        }
        if (*c.neverAsked) {
            EXPECT_EQ(site.requests(c.neverAsked), 0);
        }
    } else {
        ASSERT_TRUE(s.waitFor([&] { return s.chainLoaded(); }));
        EXPECT_FALSE(app.quitRequested());
        EXPECT_EQ(s.program->prompt(), "XML data parsing error. | location: velmora.framework.net::XMLLoader/_parseXML"
                                       " | resource: " + site.siteRoot() +
                                           "api/getConfig.php?sessionID=***&type=extension | reference code: 10003");
    }
}

std::string initError(const std::string& loader, const char* function = "init") {
    return loader + " initialization error. | location: Core/" + function + " | reference code: 10004" + EXIT;
}

INSTANTIATE_TEST_SUITE_P(
    SevenDocuments, CoreParseFailureTest,
    ::testing::Values(
        ParseCase{"MessageTexts", "messages.xml", "", "MessageManager initialization error. | location: Core/init" + EXIT,
                  ""},
        ParseCase{"Configuration", "config.xml", "", initError("Config"), "publish"},
        ParseCase{"PublishSettings", "", "publish", initError("PublishVariables"), "language"},
        ParseCase{"InterfaceTexts", "", "language", initError("LanguageManager"), "extension"},
        ParseCase{"ThemesDefinition", "", "themes", initError("ThemeManager"), "extension"},
        ParseCase{"BookshelfDefinition", "", "bookshelf", initError("Bookshelf", "load"), ""},
        ParseCase{"ExtensionList", "", "extension", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct LoadCase {
    const char* name;
    std::function<void(TestSite&)> arrange;
    const char* stalled;  // a reply held past the time limit
    const char* loader;
    std::string resource;  // after the site root
};

class CoreLoadFailureTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(CoreLoadFailureTest, EndsTheSessionAndShowsTheLoginForm) {
    const LoadCase& c = GetParam();
    TestSite site;
    c.arrange(site);
    if (*c.stalled) site.hold(c.stalled);
    StartUp s(site.siteRoot(), LIMIT_MS);
    s.signIn();
    ASSERT_TRUE(s.entry().sessionID());
    if (*c.stalled) {
        ASSERT_TRUE(s.waitFor([&] { return site.waiting(c.stalled) == 1; }));
        s.driver.advance(LIMIT_MS - 1);
        EXPECT_TRUE(s.entry().sessionID()) << "ended before its time";
        s.driver.advance(1);
    }
    ASSERT_TRUE(s.waitFor([&] { return !s.entry().sessionID(); })) << ::testing::PrintToString(s.chainLines());
    EXPECT_EQ(s.entry().anime(), nullptr);
    EXPECT_EQ(s.program->formsOnStage(), 1);
    EXPECT_FALSE(rt::Application::instance().quitRequested());
    const std::string prompt = s.program->prompt();
    EXPECT_EQ(prompt, std::string(c.loader) + " load failed. | location: Core/init | resource: " + site.siteRoot() +
                          c.resource);
    EXPECT_EQ(prompt.find(core_test::SESSION_ID), std::string::npos);

    if (*c.stalled) {
        // The late reply reaches a chain that has ended.
        const auto lines = s.logLines();
        site.release(c.stalled);
        ASSERT_TRUE(s.waitFor([&] { return site.answered(c.stalled) == 1 && rt::NetLoader::inFlight() == 0; }));
        EXPECT_EQ(s.logLines().size(), lines.size()) << ::testing::PrintToString(s.logLines());
        EXPECT_EQ(s.program->prompt(), prompt);
        EXPECT_EQ(site.requests("extension"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ServerSteps, CoreLoadFailureTest,
    ::testing::Values(
        LoadCase{"RefusedReply", [](TestSite& site) { site.setDocument("publish", core_test::refusal("20003")); }, "",
                 "PublishVariables", "api/getConfig.php?sessionID=***&type=publish"},
        // The reply check itself ends the session; the chain still reports.
        LoadCase{"ExpiredSession", [](TestSite& site) { site.setDocument("language", core_test::refusal("10009")); },
                 "", "LanguageManager", "api/getConfig.php?sessionID=***&type=language"},
        LoadCase{"StalledReply", [](TestSite&) {}, "language", "LanguageManager",
                 "api/getConfig.php?sessionID=***&type=language"},
        LoadCase{"MalformedStyle", [](TestSite& site) { site.setDocument("style", MALFORMED); }, "", "ThemeManager",
                 "api/getStyle.php?sessionID=***&style=calmblue"},
        // The step's own text stays on screen, not the loader's prompt of the
        // same failure.
        LoadCase{"PublishTransferError", [](TestSite& site) { site.setStatus("publish", 500); }, "",
                 "PublishVariables", "api/getConfig.php?sessionID=***&type=publish"},
        LoadCase{"LanguageTransferError", [](TestSite& site) { site.setStatus("language", 500); }, "",
                 "LanguageManager", "api/getConfig.php?sessionID=***&type=language"},
        LoadCase{"ThemesTransferError", [](TestSite& site) { site.setStatus("themes", 500); }, "", "ThemeManager",
                 "api/getConfig.php?sessionID=***&type=themes"},
        LoadCase{"StyleTransferError", [](TestSite& site) { site.setStatus("style", 500); }, "", "ThemeManager",
                 "api/getStyle.php?sessionID=***&style=calmblue"},
        LoadCase{"ExtensionTransferError", [](TestSite& site) { site.setStatus("extension", 500); }, "",
                 "ExtensionManager", "api/getConfig.php?sessionID=***&type=extension"},
        LoadCase{"TransferError", [](TestSite& site) { site.setStatus("bookshelf", 500); }, "", "Bookshelf",
                 "api/getConfig.php?sessionID=***&type=bookshelf"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A large shelf on a slow network: each book that loads gives the step its
// time anew; only a shelf that stops progressing ends the session. The test
// announces the books' steps, which the shelf does not load yet.
TEST(CoreBookshelfTimeLimit, RestartsOnEveryStepOfTheShelfsProgress) {
    TestSite site;
    site.hold("bookshelf");
    StartUp s(site.siteRoot(), LIMIT_MS);
    s.signIn();
    ASSERT_TRUE(s.waitFor([&] { return site.waiting("bookshelf") == 1; }));
    auto shelf = std::dynamic_pointer_cast<_Bookshelf>(bookshelf);
    ASSERT_TRUE(shelf);
    for (int book = 1; book <= 3; ++book) {
        s.driver.advance(LIMIT_MS - 1);
        ASSERT_TRUE(s.entry().sessionID()) << "ended while still progressing, before book " << book;
        shelf->dispatchEvent(ProgresserEvent(ProgresserEvent::PROGRESS, 1, book, 4));
    }
    s.driver.advance(LIMIT_MS - 1);
    EXPECT_TRUE(s.entry().sessionID());
    s.driver.advance(1);
    ASSERT_TRUE(s.waitFor([&] { return !s.entry().sessionID(); }));
    EXPECT_EQ(s.program->prompt(), "Bookshelf load failed. | location: Core/init | resource: " + site.siteRoot() +
                                       "api/getConfig.php?sessionID=***&type=bookshelf");
    site.release("bookshelf");
    ASSERT_TRUE(s.waitFor([&] { return site.answered("bookshelf") == 1 && rt::NetLoader::inFlight() == 0; }));
}

} // namespace
