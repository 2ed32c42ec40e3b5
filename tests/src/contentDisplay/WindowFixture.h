#pragma once

// The content window tests' fixture: a stage driven by hand, the session's
// services, the page site, windows released at the end (and the command bus
// left as it was), what a window shows as text and what it announced.

#include "WindowTestSupport.h"

#include "app/commander.h"
#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/PaperLoader.h"
#include "framework/content/ICover.h"
#include "framework/core/create.h"
#include "framework/events/ContentWindowEvent.h"
#include "pageTransition/SlideManager.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/testing/TestDriver.h"

namespace window_test {

inline std::string side(const std::shared_ptr<ITransitable>& page) {
    if (!page) return "-";
    auto loader = std::dynamic_pointer_cast<PaperLoader>(page);
    if (!loader || !loader->paper()) return "?";
    return loader->paper()->id() + (loader->failed() ? "!" : loader->shown() ? "" : "*");
}

// What the window shows; a holder that does not hold exactly the placed
// pages says so.
inline std::string view(const ContentWindow& window) {
    const auto& slides = *window.slideManager();
    std::string out;
    int placed = 0;
    if (slides.status() == SlideManager::SINGLE) {
        out = "[" + side(slides.leftPage()) + "]";
        placed = slides.leftPage() ? 1 : 0;
    } else if (slides.status() == SlideManager::DOUBLE) {
        out = "[" + side(slides.leftPage()) + " " + side(slides.rightPage()) + "]";
        placed = (slides.leftPage() ? 1 : 0) + (slides.rightPage() ? 1 : 0);
    } else {
        out = "[]";
    }
    const auto& holder = slides.pagesContainer();
    if (holder && holder->numChildren() != placed) out += " holder:" + std::to_string(holder->numChildren());
    return out;
}

// The window's announcements; "pageLoaded" with a page of the view not yet
// shown, or not placed, is marked as such.
struct Recorder {
    std::vector<std::string> heard;
    ContentWindow& window;
    explicit Recorder(ContentWindow& w) : window(w) {
        for (const char* type : {ContentWindowEvent::OPEN, ContentWindowEvent::PAGES_LOADED,
                                 ContentWindowEvent::BEFORE_CHANGE_PAGE, ContentWindowEvent::BEFORE_CLOSE, "close"})
            window.addEventListener(type, rt::ListenerId{this, type}, [this](rt::Event& e) { hear(e.type()); });
    }
    ~Recorder() { window.removeListenersOf(this); }
    void hear(const std::string& type) {
        if (type != ContentWindowEvent::PAGES_LOADED) return heard.push_back(type);
        bool complete = !window.papers().empty();
        for (const auto& page : window.papers())
            complete = complete && page->shown() && page->parent() == window.slideManager()->pagesContainer().get();
        heard.push_back(complete ? type : type + "(incomplete)");
    }
    std::string take() {
        std::string out;
        for (const auto& h : heard) out += (out.empty() ? "" : " ") + h;
        heard.clear();
        return out;
    }
};

class WindowFixture : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto& window : windows) {
            window->finalize();
            if (window->parent()) window->parent()->removeChild(window.get());
        }
        windows.clear();
        EXPECT_EQ(commander::registrations(), registered);
    }

    std::shared_ptr<ContentWindow> makeWindow(double w = 1024, double h = 768) {
        auto window = create<ContentWindow>();
        driver.stage().addChild(window);
        window->setSize(w, h);
        windows.push_back(window);
        return window;
    }

    // Every loader of the view that the site does not hold has shown.
    bool viewLoaded(const ContentWindow& window, const std::string& folder) {
        for (const auto& page : window.papers())
            if (!page->shown() && !site.held(PageSite::pagePath(folder, page->paper()->href()))) return false;
        return true;
    }


    // A book of n pages (p0 the cover when asked) on the site, loaded.
    std::shared_ptr<Book> book(int pages, bool cover, int width = 800, int height = 1000, bool downloaded = false) {
        const std::string folder = "b" + std::to_string(++bookCount) + "/";
        const std::string isbn = "97811111" + std::to_string(10000 + bookCount);
        site.addBook(folder, isbn, pages, packageOf(pages, cover, width, height, isbn));
        if (downloaded) site.download(folder, pages);
        lastFolder = folder;
        return site.load(folder, isbn, downloaded);
    }

    // Waits for replies and pictures, running frames at the current time
    // so that what is reported on a later turn comes too.
    bool waitTicking(const std::function<bool()>& done) {
        return waitFor([&] {
            driver.runFrame();
            return done();
        });
    }

    // Opens and waits until the first view is complete.
    void openShown(ContentWindow& window, const std::shared_ptr<Book>& book, bool cover = true, int index = -1,
                   int block = 2) {
        window.openBook(book, cover ? std::make_shared<ICover>() : nullptr, index, block);
        EXPECT_TRUE(waitTicking([&] { return window.contentInited(); }));
    }

    rt::TestDriver driver{1024, 768};
    Session session;
    PageSite site;
    int bookCount = 0;
    std::string lastFolder;
    std::vector<std::shared_ptr<ContentWindow>> windows;
    std::vector<std::pair<std::string, const void*>> registered = commander::registrations();
};

} // namespace window_test
