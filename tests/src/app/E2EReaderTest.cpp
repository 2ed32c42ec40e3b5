// The reading screen against the demo content server: after sign-in and
// start-up a sample book opens from its cover, and 500 ms later its first
// spread replaces the cover.
#include "CoreTestSite.h"
#include "DemoServerProcess.h"

#include "app/EBook.h"
#include "app/_Bookshelf.h"
#include "content/Book.h"
#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/PaperLoader.h"
#include "contentDisplay/WindowsTrack.h"
#include "framework/content/ICover.h"
#include "framework/content/IPaper.h"

#include <gtest/gtest.h>

namespace {

using core_test::StartUp;
using reader_test::DemoServerSuite;

// The ids of the view's pages, "|" between them; "*" marks one still loading.
std::string pagesOf(const ContentWindow& window) {
    std::string out;
    for (const auto& loader : window.papers())
        out += (out.empty() ? "" : "|") + (loader->paper() ? loader->paper()->id() : "?") + (loader->shown() ? "" : "*");
    return out;
}

class E2EReader : public DemoServerSuite<E2EReader> {
protected:
    void SetUp() override { requireServer(); }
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
