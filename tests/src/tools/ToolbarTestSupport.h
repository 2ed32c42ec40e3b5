#pragma once

// Shared by the tests of the toolbar's slots and containers: a control
// session with the stage layers, the error reporter, the application's own
// graphics and a stage of the tablet's size; the toolbar's container as the
// reading screen fills it; plain extensions of any type and control; and
// pointer work on slots.

#include "../framework/display/GroundTestSupport.h"

#include "app/CompiledGraphics.h"
#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "extensions/audioPlayer/UAudioPlayer.h"
#include "extensions/drawingTool/UDrawingTool.h"
#include "extensions/resourceTool/UResourceTool.h"
#include "extensions/videoPlayer/UVideoPlayer.h"
#include "framework/core/create.h"
#include "framework/display/GraphicButton.h"
#include "framework/events/ExtensionEvent.h"
#include "framework/extensions/ExtensionControl.h"
#include "framework/extensions/ExtensionMenu.h"
#include "framework/extensions/IExtensionControl.h"
#include "framework/extensions/UExtension.h"
#include "framework/logging/IReportHost.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Stage.h"
#include "tools/ExtensionsContainer.h"
#include "tools/FloatContainer.h"
#include "tools/MenuSlot.h"
#include "tools/PresentExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace toolbar_test {

// The toolbar's container on a 1024 px wide stage: the stage less the
// paging and navigation panels and the four gaps of the crumbs.
constexpr double TOOLBAR_WIDTH = 565;
// A crumb's panel in the 92 px toolbar.
constexpr double TOOLBAR_HEIGHT = 71;
constexpr double TOOLBAR_X = 100;
constexpr double TOOLBAR_Y = 680;

struct Host : IReportHost {
    std::vector<std::string> prompts;
    bool arePlatformReady() const override { return true; }
    void prompt(const std::string& text) override { prompts.push_back(text); }
    void exitProgram(int) override { ADD_FAILURE() << "no report here is fatal"; }
};

// A control whose icon is a plain 50 by 50 picture and whose menu, for a
// "menu" control, is 100 px wide; either can be left out.
class PlainControl : public ExtensionControl {
public:
    PlainControl(std::string type, bool icon, bool menu)
        : ExtensionControl(std::move(type)), _withIcon(icon), _withMenu(menu) {}

protected:
    std::shared_ptr<GraphicButton> _createIcon() override {
        if (!_withIcon) return nullptr;
        auto picture = [](rt::Argb color) {
            return std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(50, 50, true, color));
        };
        return create<GraphicButton>(picture(0xFF3060A0), picture(0xFF4070B0), picture(0xFF102040), 0, 0, "",
                                     _type == "button" ? "common" : "toggle", "leftTop");
    }
    std::shared_ptr<IExtensionMenu> _createMenu() override {
        if (!_withMenu) return nullptr;
        auto menu = create<ExtensionMenu>();
        menu->setWidth(100);
        return menu;
    }

private:
    bool _withIcon;
    bool _withMenu;
};

// An extension of any type; "none" as control type gives no control.
class PlainExtension : public UExtension {
public:
    PlainExtension(std::string type, std::string controlType, bool icon = true, bool menu = true)
        : UExtension(""), _type(std::move(type)), _controlType(std::move(controlType)), _icon(icon), _menu(menu) {}
    std::string type() const override { return _type; }

protected:
    std::shared_ptr<IExtensionControl> _createControl() override {
        if (_controlType == "none") return nullptr;
        return create<PlainControl>(_controlType, _icon, _menu);
    }

private:
    std::string _type;
    std::string _controlType;
    bool _icon;
    bool _menu;
};

// Started or stopped from its own code, as the players and the resource
// tool do, and announced.
inline void runFromCode(const std::shared_ptr<IExtension>& ext) {
    ext->run();
    ext->dispatchEvent(std::make_shared<ExtensionEvent>(ExtensionEvent::RUN));
}
inline void closeFromCode(const std::shared_ptr<IExtension>& ext) {
    ext->close();
    ext->dispatchEvent(std::make_shared<ExtensionEvent>(ExtensionEvent::CLOSE));
}

struct ToolbarSession : ui_test::GroundSession {
    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::shared_ptr<PresentExtensions> toolbar;
    std::shared_ptr<UAudioPlayer> audio;
    std::shared_ptr<UDrawingTool> drawing;
    std::shared_ptr<UResourceTool> resource;
    std::shared_ptr<UVideoPlayer> video;

    explicit ToolbarSession(double frameRate = 60, int width = 1024, int height = 768) {
        stage().setFrameRate(frameRate);
        stage().setStageSize(width, height);
        CompiledGraphics::registerAll();
        ::debug = std::make_shared<_Debug>(::logger);
        ::debug->setHost(host);
        driver.runFrame();
        newRecords();
    }
    ~ToolbarSession() {
        if (toolbar) toolbar->finalize();
        FloatContainer::releaseAll();
        EXPECT_EQ(ExtensionsContainer::draggedSlot(), nullptr);
        ::debug.reset();
    }

    // The toolbar's container with the four built-in extensions, as the
    // reading screen fills it, rendered.
    void buildToolbar(double width = TOOLBAR_WIDTH) {
        toolbar = create<PresentExtensions>();
        toolbar->setSize(width, TOOLBAR_HEIGHT);
        toolbar->setPosition(TOOLBAR_X, TOOLBAR_Y);
        ground::addChild(toolbar);
        addBuiltInExtensions(*toolbar);
        driver.runRenderPass(true);
    }

    // The four built-in extensions, made and put into the container in order.
    void addBuiltInExtensions(ExtensionsContainer& into) {
        audio = create<UAudioPlayer>("");
        drawing = create<UDrawingTool>("");
        resource = create<UResourceTool>("");
        video = create<UVideoPlayer>("");
        for (const std::shared_ptr<IExtension>& ext : std::vector<std::shared_ptr<IExtension>>{audio, drawing, resource, video})
            into.addExtension(ext);
    }

    // The slot that shows the extension, in whatever container or none.
    static std::shared_ptr<ExtensionSlot> slotOf(const std::shared_ptr<IExtension>& ext) {
        for (const auto& slot : ExtensionSlot::allSlots())
            if (slot->extension() == ext) return slot;
        return nullptr;
    }
    static std::shared_ptr<MenuSlot> menuSlotOf(const std::shared_ptr<IExtension>& ext) {
        return std::dynamic_pointer_cast<MenuSlot>(slotOf(ext));
    }
    static std::shared_ptr<GraphicButton> iconOf(const std::shared_ptr<IExtension>& ext) {
        return ext->control()->icon();
    }

    // The middle of the extension's icon on the stage.
    static rt::Point iconCentre(const std::shared_ptr<IExtension>& ext) {
        auto icon = iconOf(ext);
        return icon->localToGlobal({icon->width() / 2, icon->height() / 2});
    }
    void clickIcon(const std::shared_ptr<IExtension>& ext) {
        const rt::Point p = iconCentre(ext);
        driver.click(p.x, p.y);
    }
    // Presses the icon and moves the pointer by (dx, dy) in one move.
    void pressAndMove(const std::shared_ptr<IExtension>& ext, double dx, double dy) {
        const rt::Point p = iconCentre(ext);
        driver.pointerMove(p.x, p.y);
        driver.pointerDown(p.x, p.y);
        driver.pointerMove(p.x + dx, p.y + dy);
    }
    // Long enough for any easing and icon move to end.
    void settle() { driver.advance(1000); }

    std::vector<std::string> newRecords() { return UiSession::newRecords(); }
};

} // namespace toolbar_test
