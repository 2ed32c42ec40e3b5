// The offline download of a book's page images from a loopback site: what
// it fetches, announces and writes, where the files lie, and each way a
// page can fail.
#include "BookSite.h"

#include "content/BookProgresser.h"
#include "content/LocalBookPaths.h"
#include "framework/content/IPage.h"
#include "framework/content/IPaper.h"
#include "framework/content/ISpine.h"
#include "framework/events/ProgresserEvent.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/TransferLimits.h"

#include <filesystem>

using namespace content_test;

namespace {

// Each test puts a three-page book on a loopback site, loads it, starts Book::download() and waits
// until a Heard recorder has seen the download end. The recorded events, the book's flags, the
// session log and the files in the working folder are then compared. The site has to hold the
// package before the load, and the recorder is attached right after download() returns, so the
// tests count on no event being sent before that. Transfer limits and file hooks are static
// settings shared by the tests, so they are put back after use.
const std::string ISBN = "9780000000001";
const std::string PAGES = "content/b1/OEBPS/";
const std::string TEMPLATE =
    "<content xmlns=\"velmora:corvel:rydex:content:template\"><templates><template id=\"jpg\"><rootfiles>"
    "<rootfile full-path=\"OEBPS/package.xml\"/></rootfiles></template></templates></content>";

// Page i is 1008, 2008 or 3008 bytes long for i = 0, 1, 2 and carries its own number, so a swapped
// or cut page shows up in a comparison. All three stay below the 4096 byte cap that one failure
// case sets.
std::string pageBytes(int i) { return "\xFF\xD8page " + std::to_string(i) + std::string(1000 * (i + 1), '\x01'); }

// Changes the first match only, which in a package from packageOf() is the manifest item.
std::string withHref(std::string package, const std::string& from, const std::string& to) {
    const size_t at = package.find("href=\"" + from + "\"");
    // EXPECT records the failure but does not stop; replace() would then throw std::out_of_range
    // for npos.
    EXPECT_NE(at, std::string::npos);
    package.replace(at, from.size() + 7, "href=\"" + to + "\"");
    return package;
}

// What the download announced: "1/3" per page, "complete", "ioError"; and
// whether the book was still downloading when it heard the last.
struct Heard {
    std::vector<std::string> events;
    // Starts as true, so a check for false passes only if a final event was heard and sampled the
    // book.
    bool downloadingAtEnd = true;
    // The handlers keep this recorder and the book by address, so both must outlive the events of
    // the progresser.
    void follow(BookProgresser& progresser, const Book& book) {
        progresser.addEventListener(ProgresserEvent::PROGRESS, rt::ListenerId{this, "p"}, [this](rt::Event& e) {
            auto* p = e.as<ProgresserEvent>();
            events.push_back(std::to_string(int(p->loaded)) + "/" + std::to_string(int(p->total)));
        });
        for (const char* type : {BookProgresser::COMPLETE, rt::ErrorEvent::IO_ERROR})
            progresser.addEventListener(type, rt::ListenerId{this, type}, [this, &book, type](rt::Event&) {
                events.push_back(type);
                // Sampled inside the handler, to show that the book has already dropped its
                // running state when listeners hear the end.
                downloadingAtEnd = book.downloading();
            });
    }
    // Looks at the last event alone: a progress event sent after the end would make this false
    // again.
    bool ended() const { return !events.empty() && (events.back() == "complete" || events.back() == "ioError"); }
    std::string text() const {
        std::string out;
        for (const auto& e : events) out += (out.empty() ? "" : " ") + e;
        return out;
    }
};

class BookProgresserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scheduler's clock is moved by hand, which lets the time limit case expire without a
        // real wait.
        rt::Scheduler::instance().resetManual();
        // This definition names OEBPS/package.xml as the book's root file, which is why load()
        // stores the package at that path.
        site.set("def:" + ISBN, TEMPLATE);
        for (int i = 0; i < 3; ++i) site.set(PAGES + "p" + std::to_string(i) + ".jpg", pageBytes(i));
    }
    void TearDown() override {
        // Answers still held by a test are let go before the fixture's members, the site among
        // them, are destroyed.
        site.release();
        rt::TransferLimits::setDefaults(limits);
        rt::Files::setTestHooks({});
    }

    // A ready book of three pages from that package.
    std::shared_ptr<Book> load(const std::string& package = packageOf(3, true)) {
        // Must be in place before loadFromDir() asks for it. A later call replaces the package for
        // the next book.
        site.set(PAGES + "package.xml", package);
        auto book = std::make_shared<Book>();
        book->loadFromDir(site.siteRoot() + "content/b1/", ISBN);
        EXPECT_TRUE(waitFor([&] { return book->ready(); }));
        return book;
    }
    // Returns null and leaves the recorder unattached when the book refuses to start a download.
    std::shared_ptr<BookProgresser> download(Book& book, Heard& heard) {
        auto progresser = book.download();
        if (progresser) heard.follow(*progresser, book);
        return progresser;
    }
    // Asks the path lookup instead of building the path by hand, so a test sees whether the writer
    // and the lookup agree. A refused path gives an empty string.
    std::string fileOf(const Book& book, int index) const {
        auto paper = book.spine()->getPage(index)->paper();
        return LocalBookPaths::paperFile(*paper).value_or("");
    }

public:
    // Public because the case tables' lambdas reach these through a BookProgresserTest reference,
    // which protected access would forbid. The session is declared first and so outlives the site.
    Session session;
    BookSite site;
    // Copied when the fixture is built, before a test can change the defaults.
    rt::TransferLimits limits = rt::TransferLimits::defaults();
};

} // namespace

TEST_F(BookProgresserTest, EveryPageArrivesInSpineOrderWhereItsPageIsLookedUp) {
    // The second page's href names a subfolder; the third's file is there already.
    auto book = load(withHref(packageOf(3, true), "p1.jpg", "pics/p1.jpg"));
    site.set(PAGES + "pics/p1.jpg", pageBytes(1));
    ASSERT_TRUE(rt::Files::createFolder(site.workingFolder() + "/" + PAGES));
    // A stale file must not count as a downloaded page: p2.jpg is still requested once and its
    // content replaced.
    ASSERT_TRUE(rt::Files::writeAll(site.workingFolder() + "/" + PAGES + "p2.jpg", "old"));
    bool downloaded = false;
    book->addEventListener(Book::DOWNLOADED, rt::ListenerId{this, "d"}, [&](rt::Event&) { downloaded = true; });

    Heard heard;
    auto progresser = download(*book, heard);
    ASSERT_NE(progresser, nullptr);
    EXPECT_TRUE(book->downloading());
    // A second request is refused while the first one runs, and again further down once the book
    // is downloaded.
    EXPECT_EQ(book->download(), nullptr);
    ASSERT_TRUE(waitFor([&] { return heard.ended(); }));

    EXPECT_EQ(heard.text(), "1/3 2/3 3/3 complete");
    EXPECT_TRUE(downloaded);
    EXPECT_TRUE(book->downloaded());
    EXPECT_FALSE(book->downloading());
    EXPECT_EQ(book->download(), nullptr);
    // One request per page: nothing is fetched twice, and the file already on disk does not save a
    // request.
    for (const char* page : {"p0.jpg", "pics/p1.jpg", "p2.jpg"}) EXPECT_EQ(site.requests(PAGES + page), 1);
    // Read back through the book model's one local-file function.
    EXPECT_EQ(fileOf(*book, 1), site.workingFolder() + "/" + PAGES + "pics/p1.jpg");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rt::Files::readAll(fileOf(*book, i)), pageBytes(i)) << i;
    // Only the page images.
    EXPECT_EQ(rt::Files::list(site.workingFolder() + "/" + PAGES), (std::vector<std::string>{"p0.jpg", "p2.jpg", "pics"}));
}

TEST_F(BookProgresserTest, AFailedPageEndsTheDownloadWithAnErrorAndItCanBeAskedForAgain) {
    const struct {
        const char* name;
        // Applied after load(), so that the limits and hooks strike the page download and not the
        // loading of the book.
        std::function<void(BookProgresserTest&)> apply;
        // How long the clock runs once the second page is asked for.
        std::int64_t advanceMs = 0;
    } cases[] = {
        {"page missing", [](BookProgresserTest& t) { t.site.set(PAGES + "p1.jpg", "", 404); }},
        {"page above the size cap",
         [](BookProgresserTest& t) {
             // Page 0 with its 1008 bytes still passes a cap of 4096; the 8000 bytes of page 1 do
             // not.
             rt::TransferLimits::setDefaults({t.limits.timeLimitMs, 4096});
             t.site.set(PAGES + "p1.jpg", std::string(8000, 'x'));
         }},
        {"page past its time limit",
         [](BookProgresserTest& t) {
             // The limit equals the 500 ms by which this case moves the clock, while page 1 is
             // held by the site.
             rt::TransferLimits::setDefaults({500, t.limits.sizeLimit});
             t.site.hold(PAGES + "p1.jpg");
         },
         500},
        {"page file not written", [](BookProgresserTest&) { rt::Files::setTestHooks({.failAfterBytes = 10}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto book = load();
        c.apply(*this);
        // The site's counters run on through all the cases, so a new request is recognised by
        // exceeding this value.
        const int asked = site.requests(PAGES + "p1.jpg");
        Heard heard;
        auto progresser = download(*book, heard);
        ASSERT_NE(progresser, nullptr);
        if (c.advanceMs) {
            // The clock may move only once page 1 has been asked for; moved earlier, the time
            // would not count against that page.
            ASSERT_TRUE(waitFor([&] { return site.requests(PAGES + "p1.jpg") > asked; }));
            rt::Scheduler::instance().advance(c.advanceMs);
        }
        ASSERT_TRUE(waitFor([&] { return heard.ended(); }));
        // The write hook fails after 10 bytes, which already hits page 0, so no progress comes
        // before the error. In the other cases page 0 is stored first and gives "1/3".
        const bool firstWritten = c.name != std::string("page file not written");
        EXPECT_EQ(heard.text(), firstWritten ? "1/3 ioError" : "ioError");
        EXPECT_FALSE(heard.downloadingAtEnd);
        EXPECT_FALSE(book->downloaded());
        EXPECT_EQ(session.logged("Book download failed"), 1);

        // The case is undone here and not just in TearDown, because the same book must now succeed
        // and the next case needs normal conditions.
        site.release();
        rt::TransferLimits::setDefaults(limits);
        rt::Files::setTestHooks({});
        site.set(PAGES + "p1.jpg", pageBytes(1));
        Heard again;
        ASSERT_NE(download(*book, again), nullptr);
        ASSERT_TRUE(waitFor([&] { return again.ended(); }));
        // The repeated download counts from the first page again, although page 0 may already be
        // on disk.
        EXPECT_EQ(again.text(), "1/3 2/3 3/3 complete");
        EXPECT_TRUE(book->downloaded());
        // Files and log records of this case would otherwise reach into the next, where exactly
        // one failure record is expected.
        rt::Files::removeFolder(site.workingFolder());
        session.forget();
    }
}

// The hrefs come from the server: nothing lands outside the working folder.
TEST_F(BookProgresserTest, APageFileOutsideTheWorkingFolderIsRefused) {
    const std::string outside = site.workingFolder() + "/../outside";
    ASSERT_TRUE(rt::Files::createFolder(outside));
    // The pages lie three folders deep, in content/b1/OEBPS, so three steps up reach the working
    // folder and the fourth leaves it. The second href needs a fifth step to cancel its own "a".
    const struct {
        const char* href;
        bool link;
    } cases[] = {
        {"../../../../escape.jpg", false},
        {"a/../../../../../escape.jpg", false},
        {"..\\..\\..\\..\\escape.jpg", false},
        // The book's own folder is a link that leads out.
        {"p1.jpg", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.href);
        session.forget();
        // Also takes away what an earlier case left, and the folder must exist again before a link
        // can be made in it.
        rt::Files::removeFolder(site.workingFolder());
        ASSERT_TRUE(rt::Files::createFolder(site.workingFolder()));
        if (c.link) std::filesystem::create_symlink(outside, site.workingFolder() + "/content");
        // The image is served under the raw href as well as the resolved one, so a missing page
        // cannot be the cause of the error.
        site.set(PAGES + c.href, pageBytes(1));
        // Where the address leads once its dots are resolved.
        site.set("escape.jpg", pageBytes(1));
        auto book = load(withHref(packageOf(3, true), "p1.jpg", c.href));
        Heard heard;
        ASSERT_NE(download(*book, heard), nullptr);
        ASSERT_TRUE(waitFor([&] { return heard.ended(); }));
        // Only the last event is compared, since the progress before it depends on the case: with
        // the linked folder, page 0 leads outside too.
        EXPECT_EQ(heard.events.back(), "ioError");
        EXPECT_EQ(session.logged("Local path refused"), 1);
        EXPECT_FALSE(book->downloading());
        EXPECT_EQ(rt::Files::list(outside), std::vector<std::string>{});
        EXPECT_FALSE(rt::Files::exists(site.workingFolder() + "/../escape.jpg"));
    }
}

TEST_F(BookProgresserTest, AFinalizedBookStopsItsDownloadSilently) {
    auto book = load();
    site.hold(PAGES + "p1.jpg");
    Heard heard;
    auto progresser = download(*book, heard);
    // Once page 1 is requested, page 0 is done and the download hangs on the held answer, which is
    // the moment to finalize.
    ASSERT_TRUE(waitFor([&] { return site.requests(PAGES + "p1.jpg") > 0; }));
    book->finalize();
    EXPECT_FALSE(progresser->running());
    site.release();
    // The condition is never met, so this waits its full time and gives the released answer a
    // chance to cause a late event or file.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(heard.text(), "1/3");
    EXPECT_FALSE(rt::Files::exists(site.workingFolder() + "/" + PAGES + "p1.jpg"));
}
