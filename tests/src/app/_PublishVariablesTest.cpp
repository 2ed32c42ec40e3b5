/*
 * Loads publish.xml replies into fresh settings and compares what the getters return with a table
 * of built-in values. Loaded passes a reply through a Session and keeps what was announced, while
 * values() turns the getters into a map of texts, so a case lists just the keys that differ from
 * DEFAULTS. Further tests lay launch parameters over a loaded reply, look up steps by index and
 * type, and read the session's records for warnings. The last one asks the getters before a
 * document is there, where the answers are empty values and not the defaults.
 */
#include "ServiceTestSupport.h"

#include "app/_PublishVariables.h"
#include "framework/utils/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using service_test::parse;
using service_test::Session;

namespace {

// The comma goes before each part but the first, so an empty last part still shows: "111" and ""
// give "111,". The blank book in the filter cases is visible through this.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
    return out;
}

std::string flag(bool b) { return b ? "1" : "0"; }

// Every getter as text, so a table row names only what it is about.
std::map<std::string, std::string> values(const _PublishVariables& pv) {
    std::vector<std::string> steps;
    // Asks for steps until a null node comes back, so the flow's length is found and not assumed.
    for (int i = 0; !pv.getStepByIndex(i).isNull(); ++i) {
        XmlNode step = pv.getStepByIndex(i);
        // A step with text is written as name(text): a play step holding intro.png becomes
        // play(intro.png), while a reader step without text stays reader.
        steps.push_back(step.name() + (step.text().empty() ? "" : "(" + step.text() + ")"));
    }
    // A filter that is not set reads "none", so it cannot be mistaken for one that is set but
    // empty, which would read "[]".
    const auto& filter = pv.filterBooks();
    // In "shown" each digit is one switch, in the order resource index, bookmark, new window, page
    // history, hand tool, tour, more extensions. "0011011" thus means that the first, second and
    // fifth are hidden.
    return {
        {"language", pv.defaultLanguage()},
        {"steps", joined(steps)},
        {"direct", flag(pv.directToReader())},
        {"isbn", pv.isbn()},
        {"page", pv.defaultOpenPageID()},
        {"filter", filter ? "[" + joined(*filter) + "]" : "none"},
        {"single", flag(pv.appearSingleBook())},
        {"branding", flag(pv.showBranding())},
        {"website", pv.websiteLink()},
        {"help", pv.helpLink()},
        {"zoom", numberToText(pv.defaultPresetZoom())},
        {"block", std::to_string(pv.blockSize())},
        {"lock", flag(pv.blockSizeLocked())},
        {"shown", flag(pv.showResourceIndex()) + flag(pv.showBookmark()) + flag(pv.showNewWindow()) +
                      flag(pv.showPageHistory()) + flag(pv.showHandTool()) + flag(pv.showTour()) +
                      flag(pv.showMoreExtensions())},
        {"cache", std::to_string(pv.pageCacheSize())},
        {"maxFile", std::to_string(pv.maxResourceFileSize())},
        {"maxRecord", std::to_string(pv.maxRecordLength())},
    };
}

// What values() gives when a reply changes nothing. Whole maps are compared, so the keys here must
// be the same set as in values(): a getter added there needs its default here, or the table tests
// fail.
const std::map<std::string, std::string> DEFAULTS = {
    {"language", "en-US"}, {"steps", "play(intro.png),bookshelf,reader,play(ending.png)"},
    {"direct", "0"}, {"isbn", ""}, {"page", ""}, {"filter", "none"}, {"single", "0"},
    {"branding", "1"}, {"website", ""}, {"help", ""}, {"zoom", "1.5"}, {"block", "2"},
    {"lock", "0"}, {"shown", "1111111"}, {"cache", "2"}, {"maxFile", "1024"}, {"maxRecord", "60"},
};

// The complete record, with location and resource, because the tests compare whole records and not
// parts of them.
const std::string BLOCK_SIZE_WARNING =
    "Default block size is not expected value(0) or undefined. Set to default value(2). | location: "
    "_PublishVariables/handlerConfigInit | resource: publish.xml";

// A reply loaded into fresh settings.
struct Loaded {
    // Members are initialised in the order they are declared: the session exists before the
    // settings, and settings before pv, which binds to its object. On destruction this struct lets
    // go of the settings before the session ends.
    Session session;
    std::shared_ptr<_PublishVariables> settings = std::make_shared<_PublishVariables>();
    // Bound once, to the object settings holds at construction. Giving settings another object
    // later would leave pv on the first one.
    const _PublishVariables& pv = *settings;
    std::vector<std::string> announced;

    // The load runs in the constructor body, when the members are ready, so a test can read pv and
    // announced as soon as the object exists.
    explicit Loaded(const std::string& reply) { announced = session.loadText(*settings, reply, "publish.xml"); }
};

} // namespace

// Each case gets its own Loaded, so no value carries over from one reply to the next. Comparing
// the whole map also catches a getter that changes although the case does not name it.
TEST(_PublishVariablesTest, ReplyOverDefault) {
    const struct {
        const char* name;
        std::string reply;
        std::map<std::string, std::string> expected;  // the rest stays as in DEFAULTS
    } cases[] = {
        {"no markup", "", {}},
        {"does not parse", "<publish><flow></publish>", {}},
        {"language", R"(<publish><language default="zh-CN"/></publish>)", {{"language", "zh-CN"}}},
        // A flow without steps leaves the whole default flow, its switch too.
        {"flow without steps", R"(<publish><flow directToReader="1"/></publish>)", {}},
        {"flow replaced whole",
         R"(<publish><flow directToReader="1.9"><bookshelf appearSingle="1"/><reader>
              <defaultOpen isbn="978" pageId="p3"/></reader></flow></publish>)",
         {{"steps", "bookshelf,reader"}, {"direct", "1"}, {"isbn", "978"}, {"page", "p3"}, {"single", "1"}}},
        {"steps without a reader", R"(<publish><flow><play>a.png</play></flow></publish>)",
         {{"steps", "play(a.png)"}}},
        {"book filter with a blank one",
         R"(<publish><flow><bookshelf><book>111</book><book> </book></bookshelf></flow></publish>)",
         {{"steps", "bookshelf"}, {"filter", "[111,]"}}},
        {"only blank books", R"(<publish><flow><bookshelf><book/><book>  </book></bookshelf></flow></publish>)",
         {{"steps", "bookshelf"}}},
        {"housebar", R"(<publish><housebar branding="0"><website>http://w/</website><help>http://h/</help>
              </housebar></publish>)",
         {{"branding", "0"}, {"website", "http://w/"}, {"help", "http://h/"}}},
        // The integer rule cuts toward zero; empty or not a number is 0.
        {"integer rule",
         R"(<publish><housebar branding="0.9"/><toolbar><block defaultSize="-1.5" lock="x"/></toolbar></publish>)",
         {{"branding", "0"}, {"block", "-1"}}},
        {"integer rule, hexadecimal", R"(<publish><toolbar><block defaultSize="0x3" lock="2"/></toolbar></publish>)",
         {{"block", "3"}, {"lock", "1"}}},
        // The number rule: empty is 0, not a number NaN.
        {"zoom fraction", R"(<publish><toolbar><zoom defaultPreset="2.25"/></toolbar></publish>)", {{"zoom", "2.25"}}},
        {"zoom empty", R"(<publish><toolbar><zoom defaultPreset=""/></toolbar></publish>)", {{"zoom", "0"}}},
        {"zoom not a number", R"(<publish><toolbar><zoom defaultPreset="big"/></toolbar></publish>)",
         {{"zoom", "NaN"}}},
        // The buttons: any non-zero number hides, a fraction too; text does not.
        {"button switches",
         R"(<publish><toolbar><resourceIndex disable="1"/><bookmark disable="0.5"/><newWindow disable="yes"/>
              <pageHistory disable=""/><hand disable="-2"/><tour disable="0"/><moreExtensions/></toolbar></publish>)",
         {{"shown", "0011011"}}},
        {"cache 1", R"(<publish><page cacheSize="1"/></publish>)", {}},
        {"cache 2", R"(<publish><page cacheSize="2"/></publish>)", {}},
        {"cache empty", R"(<publish><page cacheSize=""/></publish>)", {}},
        {"cache missing", R"(<publish><page/></publish>)", {}},
        {"cache 5", R"(<publish><page cacheSize="5"/></publish>)", {{"cache", "5"}}},
        {"cache fraction", R"(<publish><page cacheSize="3.7"/></publish>)", {{"cache", "3"}}},
        {"cache negative", R"(<publish><page cacheSize="-1"/></publish>)", {}},
        {"cache not a number", R"(<publish><page cacheSize="many"/></publish>)", {}},
        {"cache 20", R"(<publish><page cacheSize="20"/></publish>)", {{"cache", "20"}}},
        {"cache above the cache's limit", R"(<publish><page cacheSize="500"/></publish>)", {{"cache", "20"}}},
        {"resource limits are never taken",
         R"(<publish><extensions><resourceTool><common maxFileSize="10"/><micRecord maxRecordLength="5"/>
              </resourceTool></extensions></publish>)",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded loaded(c.reply);
        std::map<std::string, std::string> expected = DEFAULTS;
        // A misspelt key in a case would add an entry that values() does not have, so the
        // comparison fails and the slip does not pass unnoticed.
        for (const auto& [key, value] : c.expected) expected[key] = value;
        // Two traces: cacheSize "3.7" is cut to 3, which is in range, so "cache" must be 3; "-1"
        // is below the lowest size and must give 2, the same as in DEFAULTS, so that case lists no
        // key.
        EXPECT_EQ(values(loaded.pv), expected);
        // The parser itself decides which outcome to expect, so the table needs no column for it
        // and rows without usable markup need not say on which side they fall.
        const bool malformed = !XmlDocument::parse(c.reply).ok();
        // A malformed reply is reported and announced; the default stands in.
        const std::vector<std::string> announced =
            malformed ? std::vector<std::string>{"xmlParsingError", "init"} : std::vector<std::string>{"init"};
        EXPECT_EQ(loaded.announced, announced);
        // A single value that falls back, such as cacheSize="many", must not prompt; a reply that
        // cannot be parsed prompts once.
        EXPECT_EQ(loaded.session.host->prompts.size(), malformed ? 1u : 0u);
    }
}

TEST(_PublishVariablesTest, MissingBlockSizeWarnsAndKeepsTwo) {
    // The block element is there, with a lock but no defaultSize, so the missing attribute alone
    // causes the warning. The list must hold this one record and no other.
    Loaded without(R"(<publish><toolbar><block lock="1"/></toolbar></publish>)");
    EXPECT_EQ(without.session.records(), std::vector<std::string>{BLOCK_SIZE_WARNING});
    EXPECT_EQ(without.pv.blockSize(), 2);

    // A given size is taken even when it differs from the default of 2, and then nothing is
    // recorded.
    Loaded with(R"(<publish><toolbar><block defaultSize="1"/></toolbar></publish>)");
    EXPECT_TRUE(with.session.records().empty());
    EXPECT_EQ(with.pv.blockSize(), 1);
}

TEST(_PublishVariablesTest, CacheSizeCutIsLogged) {
    // The block size is given here to keep its own warning out of the records, which must hold the
    // cache size entry alone. The value 500 is cut to 20, and the record still names the 500.
    Loaded loaded(R"(<publish><toolbar><block defaultSize="2"/></toolbar><page cacheSize="500"/></publish>)");
    EXPECT_EQ(loaded.pv.pageCacheSize(), 20u);
    EXPECT_EQ(loaded.session.records(),
              std::vector<std::string>{"Value[500] out of range 2 to 20. | location: _PublishVariables/pageCacheSize"
                                       " | reference code: 10007"});
}

TEST(_PublishVariablesTest, SampleSiteSettings) {
    // Reads the sample site's own file, so an edit to that file has to be matched by the expected
    // values below.
    Loaded loaded(service_test::readSourceFile("site/private/config/publish.xml"));
    std::map<std::string, std::string> expected = DEFAULTS;
    // The built-in order, with the flow's own movies.
    expected["steps"] = "play(intro.png),bookshelf,reader,play(ending.png)";
    expected["isbn"] = "9789990100013";
    expected["page"] = "p02";
    expected["website"] = "http://www.example.com/";
    expected["help"] = "http://www.example.com/help/";
    expected["cache"] = "4";
    EXPECT_EQ(values(loaded.pv), expected);
    // The cache size of 4 lies within 2 to 20, so it is neither cut nor logged.
    EXPECT_TRUE(loaded.session.records().empty());
}

TEST(_PublishVariablesTest, LaunchParameters) {
    // The flow has a reader step because a launch book has no effect without one, as the test
    // after this shows. The two books give the launch filter something to replace.
    const std::string reply =
        R"(<publish><flow><bookshelf><book>111</book><book>222</book></bookshelf><reader/></flow></publish>)";
    const struct {
        const char* name;
        std::string status;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"nothing given", "<params/>", {{"filter", "[111,222]"}}},
        {"book and page", "<params><isbn>978</isbn><defaultOpenPage>p9</defaultOpenPage></params>",
         {{"filter", "[111,222]"}, {"isbn", "978"}, {"page", "p9"}}},
        // The launch filter replaces the reply's; its pieces are not trimmed.
        {"filter", "<params><filterBooks>333,444</filterBooks></params>", {{"filter", "[333,444]"}}},
        {"filter untrimmed", "<params><filterBooks>333, 444,</filterBooks></params>",
         {{"filter", "[333, 444,]"}}},
        {"blank filter", "<params><filterBooks>  </filterBooks></params>", {{"filter", "[111,222]"}}},
        {"page mode", "<params><pageMode>1</pageMode></params>", {{"filter", "[111,222]"}, {"block", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded loaded(reply);
        // Must follow the load, since the launch values are laid over those of the reply.
        loaded.settings->applyVariables(parse(c.status));
        const auto got = values(loaded.pv);
        // Compares just the keys a case names. at() throws for a key that values() does not know,
        // so a misspelt one cannot pass.
        for (const auto& [key, value] : c.expected) EXPECT_EQ(got.at(key), value) << key;
        // Cases that give no book also check that none has appeared.
        if (!c.expected.count("isbn")) {
            EXPECT_EQ(got.at("isbn"), "");
        }
    }
}

// The book has no reader step to go to: the flow keeps its single step and isbn() stays empty, as
// launch parameters do not create steps.
TEST(_PublishVariablesTest, LaunchBookWithoutReaderStepAddsNoStep) {
    Loaded loaded(R"(<publish><flow><bookshelf/></flow></publish>)");
    loaded.settings->applyVariables(parse("<params><isbn>978</isbn></params>"));
    EXPECT_EQ(values(loaded.pv).at("steps"), "bookshelf");
    EXPECT_EQ(loaded.pv.isbn(), "");
}

TEST(_PublishVariablesTest, RefusedReplyGivesNoSettings) {
    Session session;
    session.installPlatform();

    auto pv = std::make_shared<_PublishVariables>();
    const auto announced = session.loadText(*pv, R"(<result><success>0</success><error code="10010">
        <message>No such type.</message><description>d</description></error></result>)", "publish.xml");
    // The reply is well-formed but a refusal, so neither "init" nor "xmlParsingError" is
    // announced. Unlike a malformed reply, it does not bring in the defaults: xml() stays null.
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(pv->xml().isNull());
    const auto records = session.records();
    // Stops the test here if there is no record, because back() on an empty vector is undefined.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), "XMLLoader _src empty.,publish.xml");
}

// The empty reply leaves the built-in flow with play, bookshelf, reader and play at 0 to 3.
// Indexes on either side, -1 and 4, give a null node. A type that occurs twice is found at its
// first place, so play gives 0 and not 3.
TEST(_PublishVariablesTest, Steps) {
    Loaded loaded("");
    const _PublishVariables& pv = loaded.pv;
    EXPECT_TRUE(pv.getStepByIndex(-1).isNull());
    EXPECT_EQ(pv.getStepByIndex(3).text(), "ending.png");
    EXPECT_TRUE(pv.getStepByIndex(4).isNull());
    EXPECT_EQ(pv.getStepsByType("play").size(), 2u);
    EXPECT_TRUE(pv.getStepsByType("movie").empty());
    EXPECT_EQ(pv.getStepIndexByType("reader"), 2);
    EXPECT_EQ(pv.getStepIndexByType("play"), 0);
    EXPECT_EQ(pv.getStepIndexByType("movie"), -1);
}

TEST(_PublishVariablesTest, BeforeTheDocumentGettersGiveEmptyValues) {
    Session session;
    _PublishVariables pv;
    EXPECT_FALSE(pv.directToReader());
    EXPECT_EQ(pv.isbn(), "");
    // NaN is not equal to itself, so isnan is needed where EXPECT_EQ would fail.
    EXPECT_TRUE(std::isnan(pv.defaultPresetZoom()));
    // Here 0 and not 2: the fallback to a default size belongs to a loaded document.
    EXPECT_EQ(pv.blockSize(), 0);
    EXPECT_FALSE(pv.showTour());
    EXPECT_EQ(pv.pageCacheSize(), 0u);
    EXPECT_TRUE(pv.getStepByIndex(0).isNull());
    EXPECT_EQ(pv.getStepIndexByType("play"), -1);
    // The eight getter calls above leave one prompt each. A call added above this line changes the
    // 8 here and in the last check.
    EXPECT_EQ(session.host->prompts, std::vector<std::string>(8, service_test::EMPTY_ACCESS));
    // Not read from the document: no report.
    EXPECT_FALSE(pv.filterBooks());
    EXPECT_EQ(pv.sourceExtension(), "jpg");
    EXPECT_EQ(session.host->prompts.size(), 8u);
}
