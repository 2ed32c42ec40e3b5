// The profile documents of a shelf against a loopback web API: which
// replies give a document that loaded, that only those are ever sent and
// under which ISBN, reloading, the init event and what a finalised session
// still does (nothing).
#include "ProfileSite.h"

#include "framework/content/IPage.h"
#include "framework/content/IPaper.h"
#include "framework/content/ISpine.h"
#include "preference/BookSession.h"
#include "preference/MetadataLoader.h"
#include "preference/PaperSession.h"
#include "preference/ProfileExporter.h"

using namespace profile_test;
using content_test::Session;

namespace {

const std::string ISBN = "9789990100013";
// A second book whose document always loads: the saves of both go out in
// one call, so its save shows that the first's would have been sent too.
const std::string OTHER = "9789990100020";
// A well-formed reply that carries an error instead of a book. It comes with status 200 below, so
// the session has to recognise it by its content.
const std::string REFUSAL =
    "<result><success>0</success><error code=\"20003\"><message>No.</message><description>Test.</description></error>"
    "</result>";

// Runs the session against the loopback site with a scheduler moved by hand: timeouts come when a
// test advances the time, while replies arrive in real time and have to be waited for.
class BookSessionTest : public ::testing::Test {
protected:
    void SetUp() override { rt::Scheduler::instance().resetManual(); }
    // Lets go of replies that a test still holds before the site itself is destroyed.
    void TearDown() override { site.releaseAll(); }

    // Makes a session whose shelf is the given list, copied into the callback. The counters belong
    // to the fixture, so two sessions in one test add to the same `inits`.
    std::shared_ptr<BookSession> sessionOf(std::vector<std::string> isbns) {
        auto books = std::make_shared<BookSession>([isbns] { return isbns; });
        books->addEventListener(BookSession::INIT, rt::ListenerId{this, "init"}, [this](rt::Event&) { ++inits; });
        books->addEventListener(BookSession::COMPLETE, rt::ListenerId{this, "complete"},
                                [this](rt::Event&) { ++reloads; });
        return books;
    }
    // Counts by the ISBN a save was sent under, not by the one inside the profile.
    int savesOf(const std::string& isbn) const {
        int n = 0;
        for (const auto& [to, profile] : site.saves()) n += to == isbn;
        return n;
    }

    Session session;
    ProfileSite site;
    int inits = 0;
    int reloads = 0;
};

} // namespace

TEST_F(BookSessionTest, OnlyADocumentThatLoadedIsEverSent) {
    const struct {
        const char* name;
        std::string reply;
        int status = 200;
        // True keeps the reply back at the site, so that the timeout comes first.
        bool held = false;
        bool loaded = false;
        // A record of the log, or a prompt, that names the failure.
        std::string logged = "";
        std::string shown = "";
        // How many `bookmarks` elements the document has afterwards; an empty element counts as
        // one.
        int bookmarks = 0;
    } cases[] = {
        {"a stored book", "<book isbn=\"" + ISBN + "\"><bookmarks><b/></bookmarks></book>", 200, false, true, "", "", 1},
        {"a book without isbn", "<book><bookmarks/><pages/></book>", 200, false, true, "", "", 1},
        {"nothing stored yet", "", 200, false, true},
        {"plain text", "not a profile", 200, false, false, "Book Profile is not a book document."},
        {"another root", "<profile isbn=\"" + ISBN + "\"/>", 200, false, false, "Book Profile is not a book document."},
        {"another book's", "<book isbn=\"" + OTHER + "\"><bookmarks/></book>", 200, false, false,
         "Book Profile names another isbn"},
        {"a refused reply", REFUSAL, 200, false, false, "No."},
        {"a malformed reply", "<book><pages></book>", 200, false, false, "", "XML data parsing error."},
        {"an input error", "", 500, false, false, "Loading Book Profile IO Error."},
        {"no reply within 60 s", "", 200, true, false, "Loading Book Profile timeout."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The session and the site serve all the cases. Without this reset the log records,
        // prompts, saves and INIT events of one case would be counted in the next.
        session.forget();
        site.transport->sent.clear();
        inits = 0;
        site.set(ISBN, c.reply, c.status);
        if (c.held) site.hold(ISBN);
        // Requests are compared with the count so far, as this one may already include those of
        // earlier cases.
        const int asked = site.requests(ISBN);
        auto books = sessionOf({ISBN, OTHER});
        books->loadMetadatas();
        if (c.held) {
            // Moving the time before the other book has loaded could time that one out too, and
            // its save below would then be missing. Waiting for the request makes sure that there
            // is one to time out.
            ASSERT_TRUE(waitFor([&] { return site.requests(ISBN) > asked && books->isMetadataLoaded(OTHER); }));
            EXPECT_EQ(inits, 0);
            rt::Scheduler::instance().advance(MetadataLoader::TIMEOUT_MILLISECOND);
        }
        ASSERT_TRUE(waitFor([&] { return inits == 1; }));

        EXPECT_EQ(books->isMetadataLoaded(ISBN), c.loaded);
        // Either way the book has its document, with its ISBN and its pages.
        ASSERT_EQ(books->loadMetadata("pages", ISBN).size(), 1u);
        // The ISBN is in the root whatever came back, even for a reply without one, such as "a
        // book without isbn", or with no document at all.
        EXPECT_EQ(books->loadMetadata("pages", ISBN).front().parent().attribute("isbn"), ISBN);
        EXPECT_EQ(books->loadMetadata("bookmarks", ISBN).size(), static_cast<size_t>(c.bookmarks));
        if (!c.logged.empty()) {
            EXPECT_EQ(session.logged(c.logged), 1);
        }
        if (!c.shown.empty()) {
            EXPECT_EQ(session.shown(c.shown), 1);
        }
        if (c.loaded) {
            EXPECT_EQ(session.host->prompts, std::vector<std::string>{});
        }

        books->saveMetadatas();
        EXPECT_EQ(savesOf(OTHER), 1);
        EXPECT_EQ(savesOf(ISBN), c.loaded ? 1 : 0);
        // The export to a file follows the same rule as the save: it returns null for a document
        // that did not load.
        EXPECT_EQ(books->saveMetadataToFile(ISBN) != nullptr, c.loaded);

        if (c.held) {
            // The late reply changes nothing.
            site.set(ISBN, "<book isbn=\"" + ISBN + "\"/>");
            site.release(ISBN);
            // The condition is never true, so this only lets time pass in which the late reply can
            // arrive.
            waitFor([] { return false; }, 200);
            EXPECT_FALSE(books->isMetadataLoaded(ISBN));
            EXPECT_EQ(inits, 1);
        }
    }
}

// Three loads of one book: a refused one, a malformed one and a good one. The first two leave a
// document that can be edited but not sent; the third replaces it, edits included, and makes it
// savable.
TEST_F(BookSessionTest, AReloadThatSucceedsMakesADocumentSavableAndAFailedOneKeepsIt) {
    site.set(ISBN, REFUSAL);
    auto books = sessionOf({ISBN});
    books->loadMetadatas();
    ASSERT_TRUE(waitFor([&] { return inits == 1; }));
    ASSERT_FALSE(books->isMetadataLoaded(ISBN));
    // Marks the document in memory, so that the failed reload can be seen to keep it and the good
    // one to replace it.
    books->saveMetadata("bookmarks", ISBN, std::string("kept in memory"));

    site.set(ISBN, "<book><pages></book>");
    books->reloadMetadata(ISBN);
    // COMPLETE comes after a failed reload as well, so it does not mean that the document loaded.
    ASSERT_TRUE(waitFor([&] { return reloads == 1; }));
    EXPECT_FALSE(books->isMetadataLoaded(ISBN));
    ASSERT_EQ(books->loadMetadata("bookmarks", ISBN).size(), 1u);
    EXPECT_EQ(books->loadMetadata("bookmarks", ISBN).front().text(), "kept in memory");
    books->saveMetadatas();
    // Being edited does not make a document savable; only a load that succeeds does.
    EXPECT_EQ(savesOf(ISBN), 0);

    const std::string stored = "<book isbn=\"" + ISBN + "\"><bookmarks>on the server</bookmarks><pages/></book>";
    site.set(ISBN, stored);
    books->reloadMetadata(ISBN);
    ASSERT_TRUE(waitFor([&] { return reloads == 2; }));
    EXPECT_TRUE(books->isMetadataLoaded(ISBN));
    EXPECT_EQ(books->loadMetadata("bookmarks", ISBN).front().text(), "on the server");
    books->saveMetadatas();
    ASSERT_EQ(savesOf(ISBN), 1);
    // What goes out is the stored text unchanged, so nothing of the earlier edit was merged into
    // it.
    EXPECT_EQ(site.saves().back().second, stored);
    // Reloads raise COMPLETE; INIT belongs to the first load alone.
    EXPECT_EQ(inits, 1);
}

TEST_F(BookSessionTest, ASaveGoesUnderTheISBNTheDocumentWasLoadedFor) {
    site.set(ISBN, "<book isbn=\"" + ISBN + "\"><pages/></book>");
    auto books = sessionOf({ISBN});
    books->loadMetadatas();
    ASSERT_TRUE(waitFor([&] { return inits == 1; }));
    // An edit that renames the document does not move it.
    books->loadMetadata("pages", ISBN).front().parent().setAttribute("isbn", OTHER);
    books->saveMetadatas();
    ASSERT_EQ(site.saves().size(), 1u);
    EXPECT_EQ(site.saves().front().first, ISBN);
}

TEST_F(BookSessionTest, InitWaitsForEveryAnswerInAnyOrder) {
    const std::vector<std::string> shelf = {"9780000000001", "9780000000002", "9780000000003"};
    for (const auto& isbn : shelf) site.hold(isbn);
    auto books = sessionOf(shelf);
    books->loadMetadatas();
    // All three requests have to be under way before any is released, so that the order of the
    // answers is the test's own.
    ASSERT_TRUE(waitFor([&] { return site.requests(shelf[0]) + site.requests(shelf[1]) + site.requests(shelf[2]) == 3; }));
    // The first book's answer comes last, so a session that watched only the last answer it had
    // asked for would raise INIT too early.
    for (int i : {1, 2}) {
        site.release(shelf[static_cast<size_t>(i)]);
        ASSERT_TRUE(waitFor([&] { return books->isMetadataLoaded(shelf[static_cast<size_t>(i)]); }));
    }
    EXPECT_EQ(inits, 0);
    site.release(shelf[0]);
    ASSERT_TRUE(waitFor([&] { return inits == 1; }));

    auto empty = sessionOf({});
    empty->loadMetadatas();
    // With an empty shelf INIT is raised inside loadMetadatas itself, so there is nothing to wait
    // for. The count is 2 because the first session's INIT is in it.
    EXPECT_EQ(inits, 2);
}

TEST_F(BookSessionTest, AfterFinalizeLateRepliesAndTimersChangeNothing) {
    site.hold(ISBN);
    auto books = sessionOf({ISBN});
    books->loadMetadatas();
    ASSERT_TRUE(waitFor([&] { return site.requests(ISBN) == 1; }));
    books->finalize();
    // A second finalize has to do no harm.
    books->finalize();
    // Both ways a pending load can end are tried after the finalize: first its timeout, then its
    // reply.
    rt::Scheduler::instance().advance(MetadataLoader::TIMEOUT_MILLISECOND);
    site.release(ISBN);
    waitFor([] { return false; }, 200);
    EXPECT_EQ(inits, 0);
    EXPECT_FALSE(books->isMetadataLoaded(ISBN));
    EXPECT_EQ(session.logged("timeout"), 0);
    books->saveMetadatas();
    EXPECT_EQ(site.saves().size(), 0u);
}

TEST_F(BookSessionTest, KeysAndPageEntriesAreStoredInTheirPlace) {
    site.set(ISBN, "<book isbn=\"" + ISBN + "\"><bookmarks>1</bookmarks><pages/><bookmarks>2</bookmarks></book>");
    auto books = sessionOf({ISBN});
    books->loadMetadatas();
    ASSERT_TRUE(waitFor([&] { return inits == 1; }));
    // Looks the root up again at each call, by way of `pages`, so it needs that element in the
    // document.
    auto root = [&] { return books->loadMetadata("pages", ISBN).front().parent(); };

    // The value takes the first one's place; the second goes.
    XmlDocument value = XmlDocument::create("bookmarks");
    value.root().appendElement("bookmark").setAttribute("page", "p3");
    books->saveMetadata("bookmarks", ISBN, value.root());
    EXPECT_EQ(root().markup(),
              "<book isbn=\"" + ISBN + "\"><bookmarks><bookmark page=\"p3\"/></bookmarks><pages/></book>");
    // Asking for a key that is not there gives an empty list, and the markup below shows that only
    // saving adds the element, at the end of the document.
    EXPECT_TRUE(books->loadMetadata("resource-index", ISBN).empty());
    // The document's own element, changed and given back, stays where it is.
    XmlNode own = books->loadMetadata("bookmarks", ISBN).front();
    own.setAttribute("changed", "1");
    books->saveMetadata("bookmarks", ISBN, own);
    books->saveMetadata("resource-index", ISBN, std::string("text"));
    EXPECT_EQ(root().markup(), "<book isbn=\"" + ISBN +
                                   "\"><bookmarks changed=\"1\"><bookmark page=\"p3\"/></bookmarks><pages/>"
                                   "<resource-index>text</resource-index></book>");

    // A page without entries gets one, last in `pages`, under its paper's id.
    std::string package = content_test::packageOf(3, true);
    package.replace(package.find("9780000000001"), 13, ISBN);
    // The sample package carries another ISBN; with this one put in its place the page entries go
    // into the document loaded above.
    auto book = content_test::bookOf(package);
    PaperSession pages(books);
    auto second = book->spine()->getPage(1)->paper();
    // Page numbers start at 0, so getPage(1) is the second page, and its paper has the id "p1".
    EXPECT_TRUE(pages.loadMetadata("DrawingTool", *second).empty());
    // The third page is saved first on purpose: the entries follow the order of the saves, so "p2"
    // comes before "p1".
    pages.saveMetadata("DrawingTool", *book->spine()->getPage(2)->paper(), std::string("a"));
    pages.saveMetadata("DrawingTool", *second, std::string("b"));
    EXPECT_EQ(books->loadMetadata("pages", ISBN).front().markup(),
              "<pages><page id=\"p2\"><DrawingTool>a</DrawingTool></page><page id=\"p1\"><DrawingTool>b</DrawingTool>"
              "</page></pages>");
    ASSERT_EQ(pages.loadMetadata("DrawingTool", *second).size(), 1u);
    EXPECT_EQ(pages.loadMetadata("DrawingTool", *second).front().text(), "b");
}

// The exporter is back at "static" for both books, so its status does not tell whether anything
// was sent; the saves at the site do.
TEST_F(BookSessionTest, AnExportSendsTheBooksDocumentOnlyWhenItLoaded) {
    site.set(OTHER, REFUSAL);
    auto books = sessionOf({ISBN, OTHER});
    books->loadMetadatas();
    ASSERT_TRUE(waitFor([&] { return inits == 1; }));
    for (const std::string& isbn : {ISBN, OTHER}) {
        auto exporter = std::make_shared<ProfileExporter>(books);
        exporter->exportProfile(isbn);
        EXPECT_EQ(exporter->progressStatus(), "static");
    }
    ASSERT_EQ(site.saves().size(), 1u);
    EXPECT_EQ(site.saves().front().first, ISBN);
}
