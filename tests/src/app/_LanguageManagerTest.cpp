/*
 * Looks up interface texts by dotted path in a language document and checks the text, the filled
 * placeholders and what is logged when a path leads nowhere. Loaded prepares a manager with a
 * document and clears the session's notes, so that a test sees just the effects of its own
 * lookups. The other tests cover a manager that holds nothing, be it before loading, after
 * finalize or after a refused reply.
 */
#include "ServiceTestSupport.h"

#include "app/_LanguageManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using service_test::Session;

namespace {

// Used in the table below as a marker too: a case with this value has just the beginning and the
// end of its record compared.
const std::string MISSING_GROUP_PREFIX = "Resource string path broken";

struct Loaded {
    Session session;
    std::shared_ptr<_LanguageManager> manager = std::make_shared<_LanguageManager>();
    // Has to follow manager, to which it is bound. Being const, it also shows that lookups need no
    // changeable manager.
    const _LanguageManager& languages = *manager;
    explicit Loaded(const std::string& text = service_test::readSourceFile("site/private/config/language.xml")) {
        EXPECT_EQ(session.loadText(*manager, text, "language.xml"), std::vector<std::string>{"init"});
        session.forget();
    }
};

} // namespace

TEST(_LanguageManagerTest, LookupsInTheSampleDocument) {
    // Two kinds of failure are told apart. If the groups exist and just the last part is unknown,
    // as in "ui.resource.nosuch" or the single part "nosuch", the record has code 10048. If a
    // group on the way is unknown or empty, as in "ui..caption", the path counts as broken. An
    // empty path gives nothing and logs nothing.
    const struct {
        const char* path;
        std::vector<LogValue> values;
        std::optional<std::string> text;
        std::string logged;  // "" for nothing
    } cases[] = {
        {"ui.resource.index.filter.result", {3}, "3 items", ""},
        {"ui.resource.index.filter.result", {}, "{0} items", ""},
        {"ui.resource.index.filter.result", {"many", "unused"}, "many items", ""},
        {"ui.housebar.title", {}, "My Bookshelf", ""},
        {"toolTips.extension.drawing.line.alpha", {}, "Transparency", ""},
        {"ui.extension.resourceTool.resourceType.MicRecord", {}, "Microphone Record", ""},
        {"ui.resource.sticker",
         {},
         "<sticker><note><empty>[type by yourself]</empty></note></sticker>",
         ""},
        {"", {}, std::nullopt, ""},
        {"ui.resource.nosuch", {}, std::nullopt,
         "Resource string not found. | location: _LanguageManager/getResourceString | resource: "
         "ui.resource.nosuch | reference code: 10048"},
        {"nosuch", {}, std::nullopt,
         "Resource string not found. | location: _LanguageManager/getResourceString | resource: nosuch | "
         "reference code: 10048"},
        {"ui.nosuch.caption", {}, std::nullopt, MISSING_GROUP_PREFIX},
        {"ui..caption", {}, std::nullopt, MISSING_GROUP_PREFIX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Loaded loaded;
        EXPECT_EQ(loaded.languages.getResourceString(c.path, c.values), c.text);
        const auto records = loaded.session.records();
        if (c.logged.empty()) {
            EXPECT_TRUE(records.empty());
        } else if (c.logged == MISSING_GROUP_PREFIX) {
            ASSERT_EQ(records.size(), 1u);
            EXPECT_TRUE(records[0].starts_with(MISSING_GROUP_PREFIX)) << records[0];
            EXPECT_TRUE(records[0].ends_with(" | location: _LanguageManager/getResourceString | resource: " +
                                             std::string(c.path)))
                << records[0];
        } else {
            EXPECT_EQ(records, std::vector<std::string>{c.logged});
        }
        // A text that is not found is logged but never prompted in these cases.
        EXPECT_TRUE(loaded.session.host->prompts.empty());
    }
}

// With two values, index 0 is filled in both places and {2} stays as it is, because no third value
// was given.
TEST(_LanguageManagerTest, EveryPlaceholderOfEachIndex) {
    Loaded loaded("<language code=\"xx\"><m>{0} of {1}, again {0}; {2} stays</m></language>");
    EXPECT_EQ(loaded.languages.getResourceString("m", {1, "two"}), "1 of two, again 1; {2} stays");
    EXPECT_EQ(loaded.languages.languageCode(), "xx");
    // The code declared by the document wins: setting another one does not change what
    // languageCode gives.
    loaded.manager->setLanguageCode("en-US");
    EXPECT_EQ(loaded.languages.languageCode(), "xx");
}

TEST(_LanguageManagerTest, NothingHeld) {
    Session session;
    auto languages = std::make_shared<_LanguageManager>();
    // Run twice, so finalize has to bring back exactly the state before loading. It clears the
    // notes first, because the second run would otherwise count those of the first.
    auto expectNothing = [&] {
        session.forget();
        EXPECT_FALSE(languages->inited());
        EXPECT_EQ(languages->getResourceString("ui.housebar.title"), std::nullopt);
        // Counted before languageCode is called, so the one record belongs to the text lookup.
        ASSERT_EQ(session.records().size(), 1u);
        EXPECT_TRUE(session.records()[0].starts_with(MISSING_GROUP_PREFIX));
        EXPECT_EQ(languages->languageCode(), std::nullopt);
        EXPECT_EQ(session.host->prompts, std::vector<std::string>{service_test::EMPTY_ACCESS});
    };
    expectNothing();
    session.loadText(*languages, service_test::readSourceFile("site/private/config/language.xml"));
    EXPECT_TRUE(languages->inited());
    languages->finalize();
    expectNothing();
}

TEST(_LanguageManagerTest, RefusedReplyHoldsNothing) {
    Session session;
    session.installPlatform();

    auto languages = std::make_shared<_LanguageManager>();
    // A well-formed reply that reports success 0 is no language document: no "init" is sent and
    // the manager stays without content.
    EXPECT_TRUE(session.loadText(*languages, R"(<language><success>0</success><error code="10010">
        <message>No such type.</message></error></language>)").empty());
    EXPECT_FALSE(languages->inited());
}
