/*
 * Builds messages from a document of numbered texts, filling {0}, {1} and so on with the given
 * values. The first tests use a small document of their own and look at placeholder filling,
 * unknown codes and a manager without a document; problems found on the way are read back from the
 * logger under a fixed clock. The last test loads the messages the application ships and holds
 * them to the exact texts and codes expected here.
 */
#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "framework/logging/Level.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>

#include "runtime/core/Scheduler.h"

namespace {

// Message 10022 stands inside an XML comment and must count as absent.
const char* FILE_TEXT =
    "<messages>"
    "<message code=\"10005\"><message>XPath[{0}] not found.</message></message>"
    "<message code=\"10007\"><message>Value[{0}] out of range {1} to {2}.</message></message>"
    "<!-- <message code=\"10022\"><message>off</message></message> -->"
    "<message code=\"10030\"><message>{0}/{0} then {1}</message></message>"
    "</messages>";

class MessageManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Scheduler::instance().setFixedLocalDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 45)));
    }
    void TearDown() override { rt::Scheduler::instance().setFixedLocalDateTime(std::nullopt); }

    std::shared_ptr<_Logger> logger = std::make_shared<_Logger>();
    // Takes the logger declared above it, so the two must keep this order.
    _MessageManager messages{logger};
};

TEST_F(MessageManagerTest, FillsPlaceholdersInIndexOrder) {
    ASSERT_TRUE(messages.loadText(FILE_TEXT));
    ASSERT_TRUE(messages.hasContent());
    const CodeLocation where("_Bookshelf", "_parseXML");
    // Placeholders are filled one index after the other over the whole text, so a value may itself
    // bring in a later placeholder. With "{1}", "x" and 0.5, the text first becomes "Value[{1}]
    // out of range {1} to {2}." and then "Value[x] out of range x to 0.5.". A value "{0}" put in
    // for {0} is not filled again. Indexes without a value stay visible and spare values are
    // ignored.
    const struct {
        const char* code;
        std::vector<LogValue> values;
        std::optional<std::string> text;
    } cases[] = {
        {"10007", {12, 0, 9}, "Value[12] out of range 0 to 9."},
        {"10007", {12}, "Value[12] out of range {1} to {2}."},
        {"10007", {}, "Value[{0}] out of range {1} to {2}."},
        {"10007", {"{1}", "x", 0.5}, "Value[x] out of range x to 0.5."},
        {"10030", {"{0}", nullptr}, "{0}/{0} then null"},
        {"10005", {"toc.navMap", "spare"}, "XPath[toc.navMap] not found."},
    };
    for (const auto& c : cases) {
        Message m = messages.getMessage(c.code, Level::WARNING, where, "r.xml", c.values);
        EXPECT_EQ(m.text(), c.text) << c.code;
        EXPECT_EQ(m.code(), c.code);
        EXPECT_EQ(m.level(), Level::WARNING);
        EXPECT_EQ(m.resource(), "r.xml");
        // The plain string must agree with the text of the message built from the same code and
        // values.
        EXPECT_EQ(messages.getString(c.code, c.values), c.text);
    }
    EXPECT_TRUE(logger->lines().empty());
    // Without a resource the full form leaves that section out instead of showing it empty.
    EXPECT_EQ(messages.getMessage("10005", Level::WARNING, where, std::nullopt, {"a"}).toFullString(),
              "XPath[a] not found. | location: _Bookshelf/_parseXML | reference code: 10005");
}

TEST_F(MessageManagerTest, MissingCodeGivesARecordWithoutText) {
    ASSERT_TRUE(messages.loadText(FILE_TEXT));
    // One code that is commented out, one that does not occur and one that is just the beginning
    // of existing codes: "1000" must not match 10005.
    for (const char* code : {"10022", "10099", "1000"}) {
        Message m = messages.getMessage(code, Level::SEVERE, CodeLocation("Core", "init"));
        EXPECT_FALSE(m.text()) << code;
        EXPECT_EQ(m.code(), code);
        // Where the text would stand, the level is shown in brackets, so the record still tells
        // how serious it is.
        EXPECT_EQ(m.toFullString(), std::string(" [SEVERE]  | location: Core/init | reference code: ") + code);
    }
    // Each of the three failed lookups logs one line of its own; the caller still receives a
    // usable record.
    ASSERT_EQ(logger->lines().size(), 3u);
    EXPECT_EQ(logger->lines()[0],
              "2024/3/5 9:7:3.45 | Message code{10022} not found. | location: _MessageManager/getMessage");
    EXPECT_FALSE(messages.getString("10099"));
}

TEST_F(MessageManagerTest, NothingLoadedGivesTheShortForm) {
    // The values are lost here, as there is no text to put them in; the code and the location
    // remain.
    Message m = messages.getMessage("10009", Level::WARNING, CodeLocation("_Config", "_checkXMLStructure"),
                                    std::nullopt, {"config.paths.@root", "x"});
    EXPECT_FALSE(m.text());
    EXPECT_EQ(m.toFullString(), " [WARNING]  | location: _Config/_checkXMLStructure | reference code: 10009");
    ASSERT_EQ(logger->lines().size(), 1u);
    EXPECT_EQ(logger->lines()[0],
              "2024/3/5 9:7:3.45 | No messages xml was loaded. | location: _MessageManager/getMessage");

    // A file that does not parse leaves nothing held; finalize drops a held one.
    EXPECT_FALSE(messages.loadText("<messages><message></messages>"));
    // hasContent tells whether a document is held, so a failed load can be seen here as well as in
    // the returned value.
    EXPECT_FALSE(messages.hasContent());
    ASSERT_TRUE(messages.loadText(FILE_TEXT));
    // Drops the document that was just loaded, after which a code it did contain is no longer
    // found.
    messages.finalize();
    EXPECT_FALSE(messages.getString("10005"));
}

// The file the application ships, next to the sources of this test's tree.
std::string shippedFile() {
    QFile f(QString::fromUtf8(READER_SOURCE_DIR) + "/src/config/messages.xml");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// The texts are compared character by character, spelling included, so a text in the shipped
// document and its copy here have to be changed together. Without values the placeholders must
// come back untouched.
TEST(ShippedMessages, HoldEveryRequestedTextWordForWord) {
    _MessageManager messages;
    ASSERT_TRUE(messages.loadText(shippedFile()));
    const std::pair<const char*, const char*> texts[] = {
        {"10003", "XML data parsing error."},
        {"10004", "{0} initialization error."},
        {"10005", "XPath[{0}] not found."},
        {"10007", "Value[{0}] out of range {1} to {2}."},
        {"10009", "Config value[{0}] not found. Set to default value[{1}]."},
        {"10024", "Cannot open book[{0}]. Because the specified ContentWindow[{1}] was not found."},
        {"10025", "Invalid date[{0}] format defined in book's metadata. Format should be YYYY-MM-DD."},
        {"10026", "Attempt to set an invaild block size[{0}]."},
        {"10027", "Spine reference item[{0}] not found in manifest or item not a paper."},
        {"10032", "Specified Manifest item[{0}] not found."},
        {"10036", "Extension verify error {0} cannot be null."},
        {"10037", "Style[{0}] not found."},
        {"10038", "Graphic[{0}] not found."},
        {"10039", "Book cover[{0}] not found."},
        {"10040", "TourPlayer method[{0}] cannot working without tour xml definition."},
        {"10042", "Tool[{0}] not found."},
        {"10043", "Inheritance error. class {0} must extend from {1}."},
        {"10048", "Resource string not found."},
        {"10050", "Resource icon[{0}] not found."},
        {"10052", "Unknow filter type[{0}]."},
        {"10054", "Load profile file error. Server return null. ISBN({0}), Paper ID({1}), Session ID({2}), "
                  "Data ID({3})."},
        {"10055", "Publish value[{0}] not found. Set to default value[{1}]."},
    };
    for (const auto& [code, text] : texts) EXPECT_EQ(messages.getString(code), text) << code;
    // Goes through the 56 codes from 10000 to 10055 and expects a text for 54 of them; the two
    // disabled ones must stay absent. A code added above 10055 is not covered until the bound is
    // raised.
    for (int code = 10000; code <= 10055; ++code) {
        bool disabled = code == 10022 || code == 10033;
        EXPECT_EQ(messages.getString(std::to_string(code)).has_value(), !disabled) << code;
    }
    EXPECT_NE(messages.getString("10031")->find("{0}"), std::string::npos);
    EXPECT_EQ(messages.xml().root().name(), "messages");
}

} // namespace
