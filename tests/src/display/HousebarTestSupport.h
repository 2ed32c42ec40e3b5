#pragma once

// Shared by the title bar's tests: a control session with the stage layers,
// the application's own graphics, and a platform that records the drag
// areas it is given and the addresses it opens.

#include "../framework/display/UiTestSupport.h"

#include "app/CompiledGraphics.h"
#include "app/HousebarGraphics.h"
#include "app/TabletLocal.h"
#include "app/ground.h"
#include "display/Housebar.h"
#include "framework/core/create.h"
#include "runtime/net/SystemBrowser.h"

#include <memory>
#include <string>
#include <vector>

namespace housebar_test {

struct RecordingLocal : TabletLocal {
    static Options options() {
        Options o;
        o.settings = ApiSettings::fromSiteRoot("http://127.0.0.1:9/");
        return o;
    }
    RecordingLocal() : TabletLocal(options()) {}
    void setDragArea(const rt::Rect& area) override { areas.push_back(area); }
    std::vector<rt::Rect> areas;
};

struct BarSession {
    ui_test::UiSession ui;
    std::shared_ptr<RecordingLocal> platform = std::make_shared<RecordingLocal>();
    std::vector<std::string> opened;
    std::shared_ptr<Housebar> bar;

    explicit BarSession(double frameRate = 60, double width = 800) {
        HousebarGraphics::registerAll(ui.graphics);
        CompiledGraphics::registerAll();
        ui.stage().setFrameRate(frameRate);
        ground::init(ui.driver.stagePtr());
        ::local = platform;
        rt::SystemBrowser::setOpener([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
        bar = create<Housebar>();
        bar->setWidth(width);
        ground::addChild(bar);
        // Sized before it was on the stage: no pass was asked for.
        ui.driver.runRenderPass(true);
    }
    ~BarSession() {
        bar->finalize();
        if (ground::inited()) ground::finalize();
        rt::SystemBrowser::setOpener(nullptr);
        ::local.reset();
    }
    BarSession(const BarSession&) = delete;
    BarSession& operator=(const BarSession&) = delete;

    void frames(int n) {
        for (int i = 0; i < n; ++i) ui.driver.runFrame();
    }
};

} // namespace housebar_test
