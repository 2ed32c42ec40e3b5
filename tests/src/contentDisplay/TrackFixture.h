#pragma once

// The windows track tests' fixture: a 1024 x 768 stage driven by hand with
// the track where the reader puts it (x 0, y 23, 1024 x 653), the sample
// theme with the application's own compiled-in graphics, the page site for
// windows that show books, what the frames look like as text and what the
// track and its windows announced.

#include "WindowTestSupport.h"

#include "../theme/FakeStyleSource.h"
#include "../framework/theme/ThemeTestSupport.h"

#include "app/CompiledGraphics.h"
#include "app/ServiceRegistry.h"
#include "app/commander.h"
#include "app/globalEventDispatcher.h"
#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/PaperLoader.h"
#include "contentDisplay/WindowBorder.h"
#include "contentDisplay/WindowsTrack.h"
#include "framework/content/ICover.h"
#include "framework/core/create.h"
#include "framework/events/ContentWindowEvent.h"
#include "framework/events/WindowTrackEvent.h"
#include "framework/theme/StyleLog.h"
#include "runtime/display/Stage.h"
#include "runtime/graphics/GraphicsLibrary.h"
#include "runtime/testing/TestDriver.h"
#include "theme/ThemeManager.h"

#include <sstream>

namespace track_test {

using window_test::PageSite;
using window_test::Session;
using window_test::waitFor;

constexpr double TRACK_Y = 23;
constexpr double TRACK_W = 1024;
constexpr double TRACK_H = 768 - 92 - 23;

inline std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// One track on its stage with the session around it; made afresh for each
// scenario, checked and released when it goes.
class TrackSession {
public:
    TrackSession() {
        CompiledGraphics::registerInto(graphics);
        styleLog = std::make_shared<StyleLog>(::logger, ::messageManager);
        ::themeManager = std::make_shared<ThemeManager>(source, styleLog, graphics);
        ::themeManager->loadTheme("calmblue");
        source->answer(0, theme_test::sampleStyle());
        globalEventDispatcher::init(driver.stagePtr());
        driver.stage().setColor(0xDCE3EA);
        track = create<WindowsTrack>();
        track->setPosition(0, TRACK_Y);
        driver.stage().addChild(track);
        track->setSize(TRACK_W, TRACK_H);
        for (const char* type : {WindowTrackEvent::CREATE_WINDOW, ContentWindowEvent::GOT_FOCUS, WindowsTrack::CLOSE})
            track->addEventListener(type, rt::ListenerId{this, type}, [this](rt::Event& e) { hearTrack(e); });
        driver.runFrame();
    }

    ~TrackSession() {
        track->removeListenersOf(this);
        for (auto& window : windows) {
            window->removeListenersOf(this);
            // Never framed (refused or stray): nobody else releases it.
            if (!window->parent()) window->finalize();
        }
        track->finalize();
        driver.stage().removeChild(track.get());
        for (auto& window : windows) EXPECT_TRUE(window->finalized()) << window->name() << " outlived the track";
        windows.clear();
        EXPECT_EQ(commander::registrations(), registered);
        EXPECT_TRUE(globalEventDispatcher::registrations().empty());
        globalEventDispatcher::init(nullptr);
        ::themeManager.reset();
    }
    TrackSession(const TrackSession&) = delete;
    TrackSession& operator=(const TrackSession&) = delete;

    // A new window, heard from now on; added (and focused, as an opening
    // focuses it) under its name unless told otherwise.
    std::shared_ptr<ContentWindow> makeWindow(const std::string& name, bool add = true) {
        auto window = create<ContentWindow>();
        window->setName(name);
        for (const char* type : {ContentWindowEvent::BEFORE_CHANGE_PAGE, "close"})
            window->addEventListener(type, rt::ListenerId{this, type}, [this, name](rt::Event& e) {
                heard.push_back(name + "." + e.type());
            });
        windows.push_back(window);
        if (add) track->addWindow(window, name, true);
        return window;
    }

    std::shared_ptr<WindowBorder> frame(const std::string& name) const {
        for (const auto& border : track->borders())
            if (border->name() == name) return border;
        return nullptr;
    }

    // Stage coordinates of a point given in a frame's own.
    rt::Point at(const std::string& name, double x, double y) const {
        auto border = frame(name);
        return {border->x() + x, TRACK_Y + border->y() + y};
    }
    void click(const std::string& name, const std::shared_ptr<rt::DisplayObject>& button) {
        const rt::Point p = at(name, button->x() + button->width() / 2, button->y() + button->height() / 2);
        driver.click(p.x, p.y);
    }
    void dragBy(const std::string& name, double x, double y, double dx) {
        const rt::Point p = at(name, x, y);
        driver.drag(p.x, p.y, p.x + dx, p.y + 40);
    }

    // The frames in display order: name, "*" when focused, then "max" or
    // "x+width" (and "(normal width)" where it differs); whatever breaks a
    // frame's rules is appended with "!".
    std::string frames() const {
        std::string out;
        int focusedCount = 0;
        for (const auto& border : track->borders()) {
            out += (out.empty() ? "" : " | ") + border->name() + (border->focused() ? "*" : "") + " ";
            if (border->maximized()) out += "max";
            else out += number(border->x()) + "+" + number(border->width());
            if (!border->maximized() && border->normalWidth() != border->width())
                out += "(" + number(border->normalWidth()) + ")";
            out += problems(*border);
            focusedCount += border->focused() ? 1 : 0;
        }
        if (focusedCount > 1) out += " !two focused";
        if (track->focusedBorder() && !track->focusedBorder()->focused()) out += " !focus";
        return out;
    }

    std::string problems(const WindowBorder& border) const {
        std::string bad;
        auto window = border.window();
        if (!window || window->parent() != &border) return " !window";
        if (border.y() != 0 || border.height() != track->clientHeight()) bad += " !height";
        if (border.maximized()) {
            if (border.x() != 0 || border.width() != track->clientWidth()) bad += " !max size";
            if (window->x() != 0 || window->y() != 0 || window->width() != border.width() ||
                window->height() != border.height())
                bad += " !max window";
        } else if (window->x() != 5 || window->y() != 27 || window->width() != border.width() - 10 ||
                   window->height() != border.height() - 32) {
            bad += " !window place";
        }
        if (window->focused() != border.focused()) bad += " !tools";
        if ((track->focusedBorder().get() == &border) != border.focused()) bad += " !focused frame";
        return bad;
    }

    void hearTrack(rt::Event& e) {
        std::string entry = e.type();
        if (auto* created = e.as<WindowTrackEvent>()) {
            auto* object = dynamic_cast<rt::DisplayObject*>(created->window.get());
            entry += ":" + (object ? object->name() : std::string("none"));
        } else if (e.type() == ContentWindowEvent::GOT_FOCUS) {
            entry += ":" + (track->focusedWindow() ? track->focusedWindow()->name() : std::string("none"));
        }
        heard.push_back(entry);
    }
    std::string take() {
        std::string out;
        for (const auto& h : heard) out += (out.empty() ? "" : " ") + h;
        heard.clear();
        return out;
    }

    // A book of n pages on the site (p0 the cover), loaded.
    std::shared_ptr<Book> book(int pages) {
        const std::string folder = "b" + std::to_string(++bookCount) + "/";
        const std::string isbn = "97822222" + std::to_string(10000 + bookCount);
        site.addBook(folder, isbn, pages, window_test::packageOf(pages, true, 800, 1000, isbn));
        return site.load(folder, isbn);
    }
    bool viewShown(const ContentWindow& window) {
        return waitFor([&] {
            for (const auto& page : window.papers())
                if (!page->shown()) return false;
            return !window.papers().empty();
        });
    }
    // Opens from the cover and waits until the view at the initial index
    // (-1: the cover's) has completed.
    void openShown(ContentWindow& window, const std::shared_ptr<Book>& book, int index = 1) {
        bool loaded = false;
        window.addEventListener(ContentWindowEvent::PAGES_LOADED, rt::ListenerId{this, "shown"},
                                [&loaded](rt::Event&) { loaded = true; });
        window.openBook(book, std::make_shared<ICover>(), index, 2);
        EXPECT_TRUE(viewShown(window));
        if (index != -1) {
            driver.advance(ContentWindow::INIT_MOVE_DELAY_MS);
            EXPECT_TRUE(viewShown(window));
            driver.advance(60);
        }
        EXPECT_TRUE(loaded);
        window.removeEventListener(ContentWindowEvent::PAGES_LOADED, rt::ListenerId{this, "shown"});
    }

    rt::TestDriver driver{1024, 768};
    Session session;
    PageSite site{400, 500};
    rt::GraphicsLibrary graphics;
    std::shared_ptr<FakeStyleSource> source = std::make_shared<FakeStyleSource>();
    std::shared_ptr<StyleLog> styleLog;
    std::shared_ptr<WindowsTrack> track;
    std::vector<std::shared_ptr<ContentWindow>> windows;
    std::vector<std::string> heard;
    int bookCount = 0;
    std::vector<std::pair<std::string, const void*>> registered = commander::registrations();
};

} // namespace track_test
