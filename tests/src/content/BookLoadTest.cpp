/*
 * Loads a book through its chain of documents, the definition first, then the package it names,
 * then the table of contents named in the package's guide, and checks what the book announces at
 * the end. BookSite answers the requests, and a test can replace a reply, hold it back or count
 * the requests for it. Outcomes listens to the book and turns its events into one line of text,
 * which the tests compare as a whole. The scheduler's clock is moved by hand, so a time limit
 * passes when a test advances it. A book has to be finalized before its test ends, because the
 * teardown compares the commander registrations with those from before the book was made.
 */
#include "BookSite.h"

#include "app/Core.h"
#include "app/commander.h"
#include "content/LocalBookPaths.h"
#include "content/TOC.h"
#include "framework/content/GuideType.h"
#include "framework/content/IBookMetadata.h"
#include "framework/content/INavPoint.h"
#include "framework/content/IPaper.h"
#include "framework/events/BookEvent.h"
#include "framework/events/XMLErrorEvent.h"

using namespace content_test;

namespace {

const std::string ISBN = "9789990100013";
const std::string FOLDER = "lighthouse-year/";
// Relative to the site root, and also the key under which BookSite replaces, holds or counts this
// reply. The definition has a key of another form, "def:" and the ISBN.
const std::string PACKAGE = "content/lighthouse-year/OEBPS/package.xml";
const std::string TOC_FILE = "content/lighthouse-year/OEBPS/toc.xml";
// A well-formed document that reports failure in its content. It is sent with status 200, so the
// transfer succeeds and the book has to notice the refusal itself.
const std::string REFUSAL =
    "<result><success>0</success><error code=\"20003\"><message>No.</message><description>Test.</description></error>"
    "</result>";
// Has to match the namespace in the sample definition letter for letter, as one case searches for
// it there in order to remove it.
const std::string TEMPLATE_NS = "velmora:corvel:rydex:content:template";

// Replaces the first occurrence alone, so renaming an element takes two calls, one for the opening
// tag and one for the closing tag. A text that is not found fails the test, since the case would
// otherwise run on an unedited document.
std::string edited(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // EXPECT_NE does not stop the function, and replace() throws when given npos as its position.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// What a book announces: "init", "xmlParsingError", "loadFailed:<reason>"
// with "(shown)" when its prompt has been shown.
struct Outcomes {
    std::vector<std::string> heard;
    // The listeners hold this object's address, so it must not be copied or moved and has to live
    // as long as the book can still send events.
    explicit Outcomes(Book& book) {
        book.addEventListener(XMLLoader::INIT, rt::ListenerId{this, "init"},
                              [this](rt::Event&) { heard.push_back("init"); });
        book.addEventListener(XMLErrorEvent::XML_PARSING_ERROR, rt::ListenerId{this, "parse"},
                              [this](rt::Event&) { heard.push_back("xmlParsingError"); });
        book.addEventListener(BookEvent::LOAD_FAILED, rt::ListenerId{this, "failed"}, [this](rt::Event& e) {
            auto* failed = e.as<BookEvent>();
            heard.push_back(std::string("loadFailed:") + BookEvent::describe(failed->reason) +
                            (failed->shown ? "(shown)" : ""));
        });
    }
    // A parsing error is not an end in itself, as "loadFailed" follows it. Looking at the last
    // entry keeps the wait going until that has come.
    bool ended() const {
        return !heard.empty() && (heard.back() == "init" || heard.back().starts_with("loadFailed"));
    }
    // Joined by single spaces in order of arrival, as in "xmlParsingError loadFailed:not
    // well-formed(shown)", so one comparison covers the events, their order and their number.
    std::string text() const {
        std::string out;
        for (const auto& h : heard) out += (out.empty() ? "" : " ") + h;
        return out;
    }
};

class BookLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Puts the shared scheduler under manual control, so that time used up by an earlier test
        // has no effect here.
        rt::Scheduler::instance().resetManual();
        site.addSample(FOLDER, ISBN);
    }
    void TearDown() override {
        // Replies still held are let go first; then the registrations must equal the list taken
        // before the test, which shows that its books left nothing behind.
        site.release();
        EXPECT_EQ(commander::registrations(), registered);
    }

    // The listeners are attached before loading starts, so no event can be missed. The pointer
    // handed out belongs to the fixture and is valid until the next start(), which deletes the
    // object; the book before it has to be finalized by then.
    std::shared_ptr<Book> start(Outcomes*& outcomes) {
        auto book = std::make_shared<Book>();
        outcomes = new Outcomes(*book);
        kept.reset(outcomes);
        book->loadFromDir(site.siteRoot() + "content/" + FOLDER, ISBN);
        return book;
    }

    Session session;
    BookSite site;
    std::unique_ptr<Outcomes> kept;
    // Members are initialized in the order they are declared, so this list is taken once the
    // session and the site exist and before a book does. Moving it further up would change what it
    // is compared with.
    std::vector<std::pair<std::string, const void*>> registered = commander::registrations();
};

} // namespace

TEST_F(BookLoadTest, TheSampleBookBecomesReady) {
    Outcomes* outcomes;
    auto book = start(outcomes);
    ASSERT_TRUE(waitFor([&] { return outcomes->ended(); }));
    EXPECT_EQ(outcomes->text(), "init");
    EXPECT_TRUE(book->ready());
    EXPECT_EQ(book->file(), site.siteRoot() + PACKAGE);
    EXPECT_EQ(book->pagesDir(), site.siteRoot() + "content/lighthouse-year/OEBPS/");
    EXPECT_EQ(book->thumbnailsDir(), book->pagesDir() + "thumbnail/");
    EXPECT_EQ(book->metadata()->ISBN(), ISBN);
    EXPECT_EQ(session.host->prompts, std::vector<std::string>{});

    auto toc = std::dynamic_pointer_cast<TOC>(book->toc());
    ASSERT_TRUE(toc);
    EXPECT_EQ(toc->title(), "A Year at the Lighthouse");
    // The levels below account for all of them: 2 + 7 + 2 = 11.
    EXPECT_EQ(toc->navPointsCount(), 11);
    EXPECT_EQ(toc->getNavPointsByLevel(1)->size(), 2u);
    EXPECT_EQ(toc->getNavPointsByLevel(2)->size(), 7u);
    EXPECT_EQ(toc->getNavPointsByLevel(3)->size(), 2u);
    // A level deeper than the tree gives an empty list, whereas level 0 gives no list at all;
    // callers have to tell the two apart.
    EXPECT_EQ(toc->getNavPointsByLevel(4)->size(), 0u);
    EXPECT_FALSE(toc->getNavPointsByLevel(0));
    EXPECT_FALSE(toc->getNavPointsByType(1));
    auto nested = toc->getNavPointByOrder(4);
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->label(), "Ice on the Rocks");
    EXPECT_EQ(nested->href(), "page05.jpg");
    auto winter = toc->getNavPointByID("nav-p02");
    ASSERT_TRUE(winter);
    EXPECT_EQ(winter->childrenCount(), 5);
    // Two calls for the same child give two different objects, so nav points are compared by id
    // and not by pointer.
    EXPECT_NE(winter->getChildAt(0), winter->getChildAt(0));
    EXPECT_EQ(winter->getChildAt(0)->id(), "nav-p03");
    // With five children the last index is 4, and an index past the end gives null.
    EXPECT_FALSE(winter->getChildAt(5));
    auto page12 = book->getItemByHref("page12.jpg");
    EXPECT_EQ(toc->getNavPointByItem(*page12)->id(), "nav-p12");
    EXPECT_FALSE(toc->getNavPointByFileName("toc.xml"));

    // Where the offline copy of a page lies and is looked up.
    auto cover = std::dynamic_pointer_cast<IPaper>(book->getItemByType(GuideType::COVER));
    EXPECT_EQ(LocalBookPaths::paperFile(*cover), site.workingFolder() + "/content/lighthouse-year/OEBPS/page01.jpg");
    book->finalize();
}

// Every way a book can fail to become ready ends in one "loadFailed".
TEST_F(BookLoadTest, ABookThatCannotBeReadSaysSoOnce) {
    const std::string definition = readBuildFile("site/private/books/" + ISBN + ".xml");
    const std::string package = readBuildFile("site/public/" + PACKAGE);
    const std::string toc = readBuildFile("site/public/" + TOC_FILE);
    // The spine is cut from its opening tag up to the closing tag and given one entry that names
    // the table of contents. The document stays well-formed and still has a spine, but none of its
    // entries is a page.
    std::string noPaper = package;
    const size_t spineAt = noPaper.find("<spine toc=\"toc\">");
    noPaper.replace(spineAt, noPaper.find("</spine>") - spineAt, "<spine><itemref idref=\"toc\"/>");
    // A case swaps one reply, chosen by its key, and leaves the others as the sample has them. The
    // outcome is compared in full, the logged text as a part of a record, and an empty logged text
    // skips that check. Some cases end in "init": a prefixed root is accepted, and a guide without
    // a table of contents costs a report but not the book.
    const struct Case {
        const char* name;
        std::string key;
        std::string text;
        int status;
        std::string outcome;
        std::string logged;  // part of a record
        size_t reports = 0;  // prompts of the model's own (10027, 10031)
    } cases[] = {
        {"a refused definition", "def:" + ISBN, REFUSAL, 200, "loadFailed:reply refused", "parse result error:20003 No. description:Test."},
        {"a malformed definition", "def:" + ISBN, "<content><templates>", 200,
         "xmlParsingError loadFailed:not well-formed(shown)", "XML data parsing error."},
        {"no definition at all", "def:" + ISBN, "", 404, "loadFailed:transfer failed(shown)", ""},
        {"no jpg template", "def:" + ISBN, edited(definition, "id=\"jpg\"", "id=\"png\""), 200,
         "loadFailed:no package document in the book definition", "Book._onLoaded xpath error:"},
        {"a rootfile without full-path", "def:" + ISBN, edited(definition, "full-path=", "path="), 200,
         "loadFailed:no package document in the book definition", "no full-path"},
        {"a template root in no namespace", "def:" + ISBN, edited(definition, " xmlns=\"" + TEMPLATE_NS + "\"", ""),
         200, "loadFailed:structure check failed", "XPath[content.metadata] not found."},
        {"a template root of another name", "def:" + ISBN, edited(edited(definition, "<content", "<contents"),
                                                                  "</content>", "</contents>"),
         200, "loadFailed:structure check failed", "::contents.metadata] not found."},
        {"a template root under a prefix", "def:" + ISBN,
         "<t:content xmlns:t=\"" + TEMPLATE_NS + "\"><t:templates><t:template id=\"jpg\"><t:rootfiles>"
         "<t:rootfile full-path=\"OEBPS/package.xml\"/></t:rootfiles></t:template></t:templates></t:content>",
         200, "init", ""},
        {"a refused package", PACKAGE, REFUSAL, 200, "loadFailed:reply refused", "parse result error:20003 No. description:Test."},
        {"a missing package", PACKAGE, "", 404, "loadFailed:transfer failed(shown)", ""},
        {"a malformed package", PACKAGE, "<package>", 200, "xmlParsingError loadFailed:not well-formed(shown)", ""},
        {"a package without spine", PACKAGE, edited(edited(package, "<spine toc=\"toc\">", "<spines>"), "</spine>",
                                                    "</spines>"),
         200, "loadFailed:structure check failed", "opf::package.spine] not found."},
        {"a package without text", PACKAGE, "", 200, "loadFailed:structure check failed", "XPath[.metadata] not found."},
        {"a spine without a paper", PACKAGE, noPaper, 200, "loadFailed:no page has a paper",
         "No spine entry names a paper", 1},
        {"a malformed table of contents", TOC_FILE, "<ncx>", 200, "loadFailed:not well-formed(shown)", ""},
        {"a missing table of contents", TOC_FILE, "", 404, "loadFailed:transfer failed(shown)", ""},
        {"a table of contents without navMap", TOC_FILE, edited(edited(toc, "<navMap>", "<navmap>"), "</navMap>",
                                                                "</navmap>"),
         200, "loadFailed:structure check failed", "ncx/::ncx.navMap] not found."},
        {"no table of contents in the guide", PACKAGE,
         edited(package, "<reference type=\"other.ncx\" title=\"Contents\" href=\"toc.xml\"/>", ""), 200, "init",
         // The guide no longer names toc.xml: a page image of another media type.
         "Specified Manifest item[type:other.ncx] not found.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lays the sample out afresh, so that the reply replaced in the round before does not
        // carry over into this one.
        site.addSample(FOLDER, ISBN);
        site.set(c.key, c.text, c.status);
        // Records and prompts are counted exactly below, so those of earlier rounds have to go
        // first.
        session.forget();
        Outcomes* outcomes;
        auto book = start(outcomes);
        ASSERT_TRUE(waitFor([&] { return outcomes->ended(); })) << outcomes->text();
        // Nothing more comes after the outcome.
        waitFor([] { return false; }, 50);
        EXPECT_EQ(outcomes->text(), c.outcome);
        EXPECT_EQ(book->ready(), c.outcome == "init");
        if (!c.logged.empty()) {
            EXPECT_EQ(session.logged(c.logged), 1) << ::testing::PrintToString(session.records());
        }
        // One prompt for a failure shown; the model's own reports besides.
        const size_t shown = c.outcome.find("(shown)") != std::string::npos ? 1 : 0;
        // A malformed package gives 1 + 0 prompts, a spine without a paper 0 + 1, and a refused
        // reply none.
        EXPECT_EQ(session.host->prompts.size(), shown + c.reports) << ::testing::PrintToString(session.host->prompts);
        book->finalize();
    }
}

TEST_F(BookLoadTest, AReplyThatNeverComesEndsInATimeOut) {
    site.hold(PACKAGE);
    Outcomes* outcomes;
    auto book = start(outcomes);
    // The definition is answered as usual and the package reply is held. Waiting for its request
    // makes sure that the time limit is already running when the clock is moved.
    ASSERT_TRUE(waitFor([&] { return site.requests(PACKAGE) == 1; }));
    // One unit short of the limit nothing may be heard; the next advance reaches it exactly.
    rt::Scheduler::instance().advance(Core::timeLimit() - 1);
    EXPECT_EQ(outcomes->text(), "");
    rt::Scheduler::instance().advance(1);
    EXPECT_EQ(outcomes->text(), "loadFailed:timed out");
    // The reply that comes at last changes nothing.
    site.release();
    waitFor([] { return false; }, 100);
    EXPECT_EQ(outcomes->text(), "loadFailed:timed out");
    EXPECT_FALSE(book->ready());
    book->finalize();
}

TEST_F(BookLoadTest, AFinalizedBookHearsNothingMore) {
    site.hold("def:" + ISBN);
    Outcomes* outcomes;
    auto book = start(outcomes);
    ASSERT_TRUE(waitFor([&] { return site.requests("def:" + ISBN) == 1; }));
    // Finalized with the definition still on its way. The reply let go next and the time limit
    // passed after it must both find nobody listening.
    book->finalize();
    site.release();
    waitFor([] { return false; }, 100);
    rt::Scheduler::instance().advance(Core::timeLimit() * 2);
    EXPECT_EQ(outcomes->text(), "");
    // The package is requested after the definition has been read, so a count of zero shows that
    // the late reply did not carry the chain on.
    EXPECT_EQ(site.requests(PACKAGE), 0);
}
