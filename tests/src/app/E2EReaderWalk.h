#pragma once

// Shared by the end-to-end walks of the reading screen's toolbar and page
// index: the demo account signed in, "A Year at the Lighthouse" opened by
// a tap on its cover, and what a user's finger finds on the stage.

#include "CoreTestSite.h"
#include "DemoShelfSuite.h"

#include "app/EBook.h"
#include "app/_Reader.h"
#include "app/_StandardMenu.h"
#include "bookmenus/Cover.h"
#include "bookmenus/CoverArranger.h"
#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/PaperLoader.h"
#include "contentDisplay/WindowsTrack.h"
#include "framework/content/IPaper.h"
#include "framework/extensions/IExtension.h"
#include "framework/extensions/IExtensionControl.h"
#include "framework/display/GraphicButton.h"
#include "runtime/display/DisplayObject.h"
#include "tools/ExtensionSlot.h"
#include "tools/FeaturePanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace reader_test {

inline const std::string LIGHTHOUSE_ISBN = "9789990100013";

template <class Suite>
class ReaderWalkSuite : public DemoShelfSuite<Suite> {
protected:
    using Base = DemoShelfSuite<Suite>;

    static std::shared_ptr<EBook> screen() { return std::dynamic_pointer_cast<EBook>(::reader); }
    static FeaturePanel& bar() { return *screen()->featurePanel(); }
    static std::shared_ptr<ContentWindow> window() {
        auto track = ::reader ? ::reader->contentWindowsTrack() : nullptr;
        return track ? track->focusedWindow() : nullptr;
    }
    // The ids of the focused window's pages, "|" between them; "*" marks one still loading.
    static std::string pages() {
        auto shown = window();
        if (!shown) return "<no window>";
        std::string out;
        for (const auto& loader : shown->papers())
            out += (out.empty() ? "" : "|") + (loader->paper() ? loader->paper()->id() : "?") +
                   (loader->shown() ? "" : "*");
        return out;
    }
    static bool viewIn() {
        auto shown = window();
        return shown && !shown->changing() && pages().find('*') == std::string::npos;
    }

    // A tap at a point of the object, given in its own coordinates.
    static void tap(core_test::StartUp& s, const rt::DisplayObject& object, double x, double y) {
        const rt::Point p = object.localToGlobal({x, y});
        s.driver.click(p.x, p.y);
    }
    // The toolbar's buttons stand on their centres.
    static void tapButton(core_test::StartUp& s, const std::shared_ptr<GraphicButton>& button) {
        ASSERT_TRUE(button && button->visible());
        tap(s, *button, 0, 0);
    }

    // The slotted extension of that class, wherever its slot is.
    template <class T>
    static std::shared_ptr<T> extension() {
        for (const auto& slot : ExtensionSlot::allSlots())
            if (auto ext = std::dynamic_pointer_cast<T>(slot->extension())) return ext;
        return nullptr;
    }
    static std::shared_ptr<ExtensionSlot> slotOf(const std::shared_ptr<IExtension>& ext) {
        for (const auto& slot : ExtensionSlot::allSlots())
            if (slot->extension() == ext) return slot;
        return nullptr;
    }
    static rt::Point iconCentre(const std::shared_ptr<IExtension>& ext) {
        auto icon = ext->control()->icon();
        return icon->localToGlobal({icon->width() / 2, icon->height() / 2});
    }
    static void tapIcon(core_test::StartUp& s, const std::shared_ptr<IExtension>& ext) {
        const rt::Point p = iconCentre(ext);
        s.driver.click(p.x, p.y);
    }

    // A tap on the book's cover on the shelf, then frames until the view
    // of the opening (firstView, or any when empty) is in and the toolbar
    // has slid up; watch runs at every look.
    static void openLighthouse(core_test::StartUp& s, const std::function<void()>& watch = {},
                               const std::string& firstView = "p02|p03") {
        slide().clear();
        auto look = [&](const std::function<bool()>& done) {
            return [&watch, done] {
                if (watch) watch();
                if (slide().empty() || slide().back() != bar().y()) slide().push_back(bar().y());
                return done();
            };
        };
        auto cover = bookmenu->arranger()->getCoverByISBN(LIGHTHOUSE_ISBN);
        ASSERT_TRUE(cover && cover->parent());
        tap(s, *cover, cover->width() / 2, -cover->height() / 2);
        ASSERT_NE(window(), nullptr);
        ASSERT_TRUE(Base::runUntil(s, look(viewIn)));
        s.driver.advance(ContentWindow::INIT_MOVE_DELAY_MS + 100);
        ASSERT_TRUE(Base::runUntil(s, look([&] { return viewIn() && (firstView.empty() || pages() == firstView); })))
            << pages();
        ASSERT_TRUE(Base::runUntil(s, look([] { return bar().y() == -EBook::FEATURE_PANEL_H; }))) << bar().y();
    }
    // The toolbar's places, one per change, while the last opening waited for it.
    static std::vector<double>& slide() {
        static std::vector<double> seen;
        return seen;
    }
};

} // namespace reader_test
