// The reading screen against the demo content server: after sign-in and
// start-up a sample book opens from its cover, and 500 ms later its first
// spread replaces the cover; a session the server ends while a book is shown
// leaves nothing on the command bus once the user goes home; on a copy of
// the site, a page picture that is gone shows as a white page reported once,
// and a downloaded book whose pages left the site reads from its own copy.
#include "CoreTestSite.h"
#include "DemoShelfSuite.h"

#include "app/EBook.h"
#include "app/_Bookshelf.h"
#include "app/_Reader.h"
#include "app/_StandardMenu.h"
#include "app/commander.h"
#include "app/globalEventDispatcher.h"
#include "bookmenus/Cover.h"
#include "bookmenus/CoverArranger.h"
#include "bookmenus/DownloadButton.h"
#include "content/Book.h"
#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/PaperLoader.h"
#include "contentDisplay/WindowsTrack.h"
#include "framework/content/ICover.h"
#include "framework/content/IPaper.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using core_test::StartUp;
using reader_test::DemoShelfSuite;
using reader_test::LIMIT_MS;

const std::string LIGHTHOUSE = "9789990100013";
const std::string KITE = "9789990100044";
const std::string LIGHTHOUSE_PAGES = "public/content/lighthouse-year/OEBPS/";
const std::string KITE_PAGES = "public/content/little-kite/OEBPS/";
const char* const IO_ERROR = "LoaderStatusProxy IO error.";

// The ids of the view's pages, "|" between them; "*" marks one still loading.
std::string pagesOf(const ContentWindow& window) {
    std::string out;
    for (const auto& loader : window.papers())
        out += (out.empty() ? "" : "|") + (loader->paper() ? loader->paper()->id() : "?") + (loader->shown() ? "" : "*");
    return out;
}

std::shared_ptr<ContentWindow> focusedWindow() {
    auto track = reader ? reader->contentWindowsTrack() : nullptr;
    return track ? track->focusedWindow() : nullptr;
}

// Which pages of the view failed, "|" between them: "-" shown, "x" failed, "*" loading.
std::string failuresOf(const ContentWindow& window) {
    std::string out;
    for (const auto& loader : window.papers())
        out += std::string(out.empty() ? "" : "|") + (!loader->shown() ? "*" : loader->failed() ? "x" : "-");
    return out;
}

int linesWith(const StartUp& s, const std::string& text) {
    const auto lines = s.logLines();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

template <class Suite>
class ReaderSuite : public DemoShelfSuite<Suite> {
protected:
    // A tap on the book's cover on the shelf, then the opening view and the
    // move to the first spread 500 ms later.
    static void openFromShelf(StartUp& s, const std::string& isbn) {
        auto cover = bookmenu->arranger()->getCoverByISBN(isbn);
        ASSERT_TRUE(cover && cover->parent());
        const rt::Point at = cover->localToGlobal({cover->width() / 2, -cover->height() / 2});
        s.driver.click(at.x, at.y);
        ASSERT_NE(focusedWindow(), nullptr);
        ASSERT_EQ(focusedWindow()->book(), cover->shelfBook());
        ASSERT_TRUE(DemoShelfSuite<Suite>::runUntil(s, viewIn));
        s.driver.advance(ContentWindow::INIT_MOVE_DELAY_MS + 100);
        ASSERT_TRUE(DemoShelfSuite<Suite>::runUntil(s, viewIn)) << pagesOf(*focusedWindow());
    }
    static bool viewIn() {
        auto window = focusedWindow();
        return window && !window->changing();
    }
};

class E2EReader : public ReaderSuite<E2EReader> {};

// A copy of the site without the lighthouse book's third page picture.
class E2EReaderOnASiteCopy : public ReaderSuite<E2EReaderOnASiteCopy> {
public:
    static reader_test::DemoServerProcess::Options serverOptions() {
        reader_test::DemoServerProcess::Options options;
        options.removed = {LIGHTHOUSE_PAGES + "page03.jpg"};
        return options;
    }
};

} // namespace

TEST_F(E2EReader, ASampleBookOpensOnItsCoverAndShowsItsFirstSpreadHalfASecondLater) {
    StartUp s(server()->siteRoot(), 5000);
    s.signIn("demo", "demo-reader");
    ASSERT_TRUE(s.waitFor([&] { return s.chainLoaded(); }, 30000));
    ASSERT_TRUE(s.runToReader());
    auto ebook = std::dynamic_pointer_cast<EBook>(::reader);
    ASSERT_TRUE(ebook && bookshelf && bookshelf->booksCount() > 0);
    auto track = ebook->contentWindowsTrack();
    if (track->windowsCount() == 0) ebook->createContentWindow();

    ebook->show();
    ebook->openBook(bookshelf->getBook(0), 0, std::make_shared<ICover>(), 1, 2);
    auto window = track->focusedWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->book(), bookshelf->getBook(0));
    ASSERT_TRUE(s.waitFor([&] { return pagesOf(*window) == "p01"; }, 10000)) << pagesOf(*window);
    s.driver.advance(ContentWindow::INIT_MOVE_DELAY_MS - 10);
    EXPECT_EQ(pagesOf(*window), "p01");
    s.driver.advance(10);
    ASSERT_TRUE(s.waitFor([&] { return pagesOf(*window) == "p02|p03"; }, 10000)) << pagesOf(*window);
    // The slide over, its tools take gestures and turns.
    s.driver.advance(1000);
    EXPECT_TRUE(window->focused());
}

TEST_F(E2EReader, ASessionEndedWhileABookIsShownLeavesNothingOnTheCommandBusOnceTheUserGoesHome) {
    StartUp s(server()->siteRoot(), LIMIT_MS);
    startUp(s);
    openFromShelf(s, LIGHTHOUSE);
    if (HasFatalFailure()) return;
    std::weak_ptr<ContentWindow> oldWindow = focusedWindow();
    ASSERT_FALSE(commander::registrations().empty());

    // The profile's save on the way home meets the ended session: 10009.
    ASSERT_TRUE(server()->expireSessions());
    commander::dispatchCommand("gotoHome");
    ASSERT_TRUE(s.waitFor([&] { return !s.entry().sessionID(); }, 15000));
    s.driver.runFrames(2);
    EXPECT_EQ(commander::registrations(), (std::vector<std::pair<std::string, const void*>>{}));
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());
    EXPECT_NE(s.entry().loginForm(), nullptr);
    EXPECT_TRUE(oldWindow.expired());
}

TEST_F(E2EReaderOnASiteCopy, APagePictureThatIsGoneShowsAsAWhitePageReportedOnce) {
    StartUp s(server()->siteRoot(), LIMIT_MS);
    startUp(s);
    openFromShelf(s, LIGHTHOUSE);
    if (HasFatalFailure()) return;
    auto window = focusedWindow();
    EXPECT_EQ(pagesOf(*window), "p02|p03");
    EXPECT_EQ(failuresOf(*window), "-|x");
    s.driver.advance(1000);
    EXPECT_EQ(linesWith(s, IO_ERROR), 1) << ::testing::PrintToString(s.logLines());
    // The view is complete: the turn goes on to the next spread, which reads.
    commander::dispatchCommand("flipToLeft");
    ASSERT_TRUE(runUntil(s, [&] { return pagesOf(*window) == "p04|p05" && viewIn(); })) << pagesOf(*window);
    EXPECT_EQ(failuresOf(*window), "-|-");
    EXPECT_EQ(linesWith(s, IO_ERROR), 1);
}

TEST_F(E2EReaderOnASiteCopy, ADownloadedBookWhosePagesLeftTheSiteReadsFromItsOwnCopy) {
    StartUp s(server()->siteRoot(), LIMIT_MS);
    startUp(s);
    auto cover = bookmenu->arranger()->getCoverByISBN(KITE);
    ASSERT_TRUE(cover && cover->downloadButton());
    const auto button = cover->downloadButton();
    const rt::Point at = button->localToGlobal({button->width() / 2, button->height() / 2});
    s.driver.click(at.x, at.y);
    ASSERT_TRUE(runUntil(s, [&] { return cover->shelfBook()->downloaded(); }));

    httplib::Client device(server()->siteRoot().substr(0, server()->siteRoot().size() - 1));
    for (const char* page : {"page01.jpg", "page02.jpg", "page03.jpg", "page04.jpg"}) {
        ASSERT_TRUE(server()->removeFromSite(KITE_PAGES + page)) << page;
        auto gone = device.Get("/" + KITE_PAGES.substr(std::string("public/").size()) + page);
        ASSERT_TRUE(gone);
        EXPECT_EQ(gone->status, 404) << page;
    }
    openFromShelf(s, KITE);
    if (HasFatalFailure()) return;
    auto window = focusedWindow();
    EXPECT_EQ(pagesOf(*window), "p02|p03");
    EXPECT_EQ(failuresOf(*window), "-|-");
    EXPECT_EQ(linesWith(s, IO_ERROR), 0) << ::testing::PrintToString(s.logLines());
}
