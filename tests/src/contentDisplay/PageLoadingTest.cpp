// How the window's pages load: from the site or, for a downloaded book, from
// the working folder; failures shown once and as white pages that load
// again; image and stickers scaled by the page size over the image's size.
#include "WindowFixture.h"

#include "contentDisplay/ContentContainer.h"
#include "contentDisplay/tags/PaperTagging.h"
#include "framework/events/Commands.h"
#include "runtime/display/Shape.h"
#include "runtime/loader/Loader.h"

using namespace window_test;

namespace {

class PageLoadingTest : public WindowFixture {
protected:
    // Counts the prompts containing the text since the session last forgot them.
    int prompted(const std::string& text) const { return session.shown(text); }
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text. Most cases replace the name p0.jpg by itself,
    // and searching again from the same place would find it for ever. For the same reason the
    // searched text must not be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST_F(PageLoadingTest, AFailedPageIsReportedOnceShowsWhiteAndLoadsAgainWhenNextInView) {
    const struct {
        const char* name;
        bool downloaded;
        std::string href;  // of the cover, p0
        // Runs after the book is on the site and, where wanted, downloaded, but before it is
        // loaded, so it can damage either copy.
        std::function<void(PageSite&, const std::string& folder)> spoil;
        const char* report;
    } cases[] = {
        {"a picture missing from the site", false, "p0.jpg",
         [](PageSite& s, const std::string& f) { s.remove(PageSite::pagePath(f, "p0.jpg")); },
         "LoaderStatusProxy IO error."},
        {"a file of the site that is no picture", false, "p0.jpg",
         [](PageSite& s, const std::string& f) { s.set(PageSite::pagePath(f, "p0.jpg"), "not a picture"); },
         "LoaderStatusProxy IO error."},
        {"a downloaded page missing from the working folder", true, "p0.jpg",
         [](PageSite& s, const std::string& f) {
             rt::Files::removeFile(s.workingFolder() + "/" + PageSite::pagePath(f, "p0.jpg"));
         },
         "PaperLoader IO error."},
        {"a downloaded page whose path leaves the working folder", true, "../../../../outside.jpg",
         [](PageSite& s, const std::string&) {
             // A readable picture of 40 by 50 is put one level above the working folder; the page
             // is still expected to be reported and shown white.
             rt::Files::writeAll(s.workingFolder() + "/../outside.jpg", pageJpeg("x", 40, 50, 0));
         },
         "PaperLoader IO error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "f" + std::to_string(++bookCount) + "/";
        const std::string isbn = "97822222" + std::to_string(10000 + bookCount);
        // The quotes are part of the searched text, so only a whole attribute value is replaced
        // and not the end of a longer name.
        site.addBook(folder, isbn, 3, replaced(packageOf(3, true, 800, 1000, isbn), "\"p0.jpg\"", "\"" + c.href + "\""));
        if (c.downloaded) site.download(folder, 3);
        c.spoil(site, folder);
        auto book = site.load(folder, isbn, c.downloaded);
        auto window = makeWindow();
        Recorder recorder(*window);
        // Clears the session late, so that the single prompt expected below can only come from
        // opening the window.
        session.forget();

        openShown(*window, book);
        EXPECT_EQ(view(*window), "[- p0!]");
        // A failed page completes the view like a loaded one; otherwise the window would wait for
        // it without end.
        EXPECT_EQ(recorder.take(), "open pageLoaded");
        EXPECT_EQ(prompted(c.report), 1);
        EXPECT_EQ(session.host->prompts.size(), 1u);
        auto white = window->papers().front();
        EXPECT_FALSE(white->preloader());
        // No picture came in to measure, so the white page takes its 800 by 1000 from the package.
        EXPECT_EQ(white->getBounds(white.get()), (rt::Rect{0, 0, 800, 1000}));
        if (!c.downloaded) {
            EXPECT_EQ(site.requests(PageSite::pagePath(folder, "p0.jpg")), 1);
        }

        // The same page next in view is no cache hit: it is read again, and
        // reported again.
        commander::dispatchCommand(Commands::PAGE_MODE_SINGLE);
        // Changing the page mode brings p0 into view again, and a new page object shows that the
        // white one was not kept for reuse.
        EXPECT_NE(window->papers().front(), white);
        EXPECT_EQ(view(*window), "[p0*]");
        EXPECT_TRUE(waitTicking([&] { return window->contentInited(); }));
        EXPECT_EQ(view(*window), "[p0!]");
        EXPECT_EQ(recorder.take(), "beforeChangePage pageLoaded");
        // The session was not cleared in between, so 2 means one report for each attempt.
        EXPECT_EQ(prompted(c.report), 2);
        if (!c.downloaded) {
            EXPECT_EQ(site.requests(PageSite::pagePath(folder, "p0.jpg")), 2);
        }
        window->finalize();
        windows.clear();
    }
}

TEST_F(PageLoadingTest, ADownloadedBookShowsItsPagesFromTheWorkingFolder) {
    auto downloaded = book(4, true, 800, 1000, true);
    auto window = makeWindow();
    openShown(*window, downloaded);
    EXPECT_EQ(view(*window), "[- p0]");
    // No request for the picture proves that it was read from the working folder, although the
    // site has it too.
    EXPECT_EQ(site.requests(PageSite::pagePath(lastFolder, "p0.jpg")), 0);
    EXPECT_TRUE(window->papers().front()->imageLoader()->content());
    EXPECT_EQ(session.host->prompts, std::vector<std::string>{});
    // The tagging file is still the site's.
    EXPECT_EQ(window->papers().front()->tagging()->folder(), downloaded->pagesDir());
    EXPECT_EQ(window->papers().front()->tagging()->pageName(), "p0");
}

TEST_F(PageLoadingTest, ImageAndStickersScaleByThePageSizeOverTheImageSize) {
    // Pictures of 40 x 50 on pages of 800 x 1000; a sticker reaching far
    // beyond the picture changes nothing.
    auto scaled = book(3, true, 800, 1000);
    auto window = makeWindow();
    // Opens without waiting for the page, because the sticker has to be in place before the
    // picture arrives.
    window->openBook(scaled, std::make_shared<ICover>(), -1, 2);
    auto page = window->papers().front();
    EXPECT_EQ(page->width(), 800);
    EXPECT_EQ(page->height(), 1000);
    EXPECT_TRUE(page->preloader());
    auto sticker = std::make_shared<rt::Shape>();
    sticker->graphics().beginFill(0xFF0000);
    // The sticker reaches to 130 by 140, past the 40 by 50 picture. Measured with it, the scale
    // would come to about 6.2 by 7.1 instead of 800 / 40 and 1000 / 50, both 20.
    sticker->graphics().drawRect(30, 40, 100, 100);
    page->tagging()->addChild(sticker);
    EXPECT_TRUE(waitFor([&] { return window->contentInited(); }));
    auto content = page->imageLoader()->parent();
    EXPECT_DOUBLE_EQ(content->scaleX(), 20);
    EXPECT_DOUBLE_EQ(content->scaleY(), 20);
    EXPECT_TRUE(content->visible());

    // A book without a page size takes the picture's.
    auto unsized = book(3, true, 0, 0);
    auto second = makeWindow();
    openShown(*second, unsized);
    auto own = second->papers().front();
    EXPECT_EQ(own->width(), 40);
    EXPECT_EQ(own->height(), 50);
    EXPECT_DOUBLE_EQ(own->imageLoader()->parent()->scaleX(), 1);
    // Without a page size there is no visible area either, and the window gives null.
    EXPECT_FALSE(second->visibleArea());
}

TEST_F(PageLoadingTest, APageAnnouncesInitWhenShownAndOnceMoreAtTheNextFrame) {
    auto shown = book(3, true);
    auto window = makeWindow();
    window->openBook(shown, std::make_shared<ICover>(), -1, 2);
    auto page = window->papers().front();
    int inits = 0;
    // The listener is tied to the fixture, which lets the last line remove it by owner.
    page->addEventListener(PaperLoader::INIT, rt::ListenerId{this, "init"}, [&inits](rt::Event&) { ++inits; });
    // Asking again for the paper it holds starts nothing.
    page->loadByPaper(page->paper());
    EXPECT_TRUE(waitFor([&] { return inits > 0; }));
    // Exactly one when the wait ends; the second announcement must not come before the next frame.
    EXPECT_EQ(inits, 1);
    driver.runFrame();
    EXPECT_EQ(inits, 2);
    driver.runFrames(3);
    EXPECT_EQ(inits, 2);
    // One request in all confirms that the repeated loadByPaper call started no second load.
    EXPECT_EQ(site.requests(PageSite::pagePath(lastFolder, "p0.jpg")), 1);
    // The listener refers to a counter local to this test, so it has to go before the counter
    // does.
    page->removeListenersOf(this);
}
