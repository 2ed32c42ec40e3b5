#pragma once

// A window's tool manager on a stage driven by hand, without a window or a
// book: a content container with drawn pages (and a sticker that takes
// input when asked for), a toolbar-like strip over the stage's bottom, the
// session's log, and what the tools sent: flip commands, the stage's "goto"
// and the zoom tool's "changePosition".

#include "../content/ContentTestSupport.h"

#include "app/commander.h"
#include "app/globalEventDispatcher.h"
#include "contentDisplay/ContentContainer.h"
#include "contentDisplay/MultitouchControl.h"
#include "contentDisplay/MultitouchTool.h"
#include "contentDisplay/ToolManager.h"
#include "framework/core/create.h"
#include "framework/display/IContentWindow.h"
#include "framework/events/Commands.h"
#include "framework/events/ContentWindowEvent.h"
#include "framework/events/FlowEvent.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/input/InputDispatcher.h"
#include "runtime/testing/TestDriver.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace tool_test {

class ToolFixture : public ::testing::Test {
protected:
    ToolFixture() {
        globalEventDispatcher::init(driver.stagePtr());
        for (const char* command : {Commands::FLIP_TO_LEFT, Commands::FLIP_TO_RIGHT})
            commander::addCommandListener(command, rt::ListenerId{this, command},
                                          [this](CommandEvent& e) { heard.push_back(e.type()); });
        globalEventDispatcher::addEventListener(FlowEvent::GOTO, rt::ListenerId{this, "goto"}, [this](rt::Event& e) {
            auto* flow = e.as<FlowEvent>();
            heard.push_back("goto " + (flow && flow->step ? *flow->step : std::string("?")));
        });
    }
    ~ToolFixture() override {
        if (manager) manager->finalize();
        for (const char* command : {Commands::FLIP_TO_LEFT, Commands::FLIP_TO_RIGHT})
            commander::removeCommandListener(command, rt::ListenerId{this, command});
        globalEventDispatcher::removeEventListener(FlowEvent::GOTO, rt::ListenerId{this, "goto"});
        EXPECT_EQ(commander::registrations(), registered);
        EXPECT_FALSE(rt::InputDispatcher::touchMode());
        globalEventDispatcher::init(nullptr);
    }

    // A window of w × h at the stage's top left showing pages of pw × ph,
    // one (block 1) or a spread (block 2), its tools on and the view at the
    // fit zoom, settled.
    void build(double w, double h, double pw, double ph, int block = 1) {
        content = std::make_shared<ContentContainer>();
        content->setPageSize(pw, ph);
        if (block == 1) content->setSingle();
        else content->setDouble();
        pages = std::make_shared<rt::Sprite>();
        pages->setMouseEnabled(false);
        const rt::Rect b = content->bounds();
        for (int i = 0; i < block && !b.isEmpty() && std::isfinite(b.width) && std::isfinite(b.height); ++i) {
            pages->graphics().beginFill(i == 0 ? 0xC04040 : 0x4040C0);
            pages->graphics().drawRect(b.x + i * pw, b.y, pw, ph);
            pages->graphics().endFill();
        }
        content->addChild(pages);
        manager = create<ToolManager>(content, std::weak_ptr<IContentWindow>{});
        manager->setPosition(w / 2, h / 2);
        driver.stage().addChild(manager);
        manager->setSize(w, h);
        std::weak_ptr<ContentContainer> weak = content;
        zoom()->control()->setSnapshotClip([weak] {
            auto c = weak.lock();
            return c ? c->bounds() : rt::Rect{};
        });
        zoom()->addEventListener(ContentWindowEvent::CHANGE_POSITION, rt::ListenerId{this, "position"},
                                 [this](rt::Event&) { heard.push_back("changePosition"); });
        manager->setEnabled(true);
        manager->calcBounds();
        zoom()->setRestorePoint(block == 1 ? -pw / 2 : 0, 0);
        zoom()->restore();
        settle();
        driver.runRenderPass();
        heard.clear();
    }

    // A sticker on the page that takes input: x, y, width, height in page units.
    void addSticker(double x, double y, double width, double height) {
        sticker = std::make_shared<rt::Sprite>();
        sticker->graphics().beginFill(0x40C040);
        sticker->graphics().drawRect(0, 0, width, height);
        sticker->graphics().endFill();
        sticker->setPosition(x, y);
        content->addChild(sticker);
    }

    // A strip taking input over the stage's bottom, above the window.
    void addToolbar(double top) {
        toolbar = std::make_shared<rt::Sprite>();
        toolbar->graphics().beginFill(0x404040);
        toolbar->graphics().drawRect(0, top, driver.stage().stageWidth(), driver.stage().stageHeight() - top);
        toolbar->graphics().endFill();
        driver.stage().addChild(toolbar);
    }

    // Runs the eased move to its end.
    void settle() { driver.advance(3000); }

    // Touches in stage coordinates: "d ID X Y" (down), "m ID X Y" (move),
    // "u ID X Y" (up), "+MS" (the clock), "off" and "on" (the window's tools).
    void run(const std::string& script) {
        std::istringstream words(script);
        std::string word;
        while (words >> word) {
            if (word == "d" || word == "m" || word == "u") {
                int id = 0;
                double x = 0, y = 0;
                words >> id >> x >> y;
                if (word == "d") driver.touchBegin(id, x, y);
                else if (word == "m") driver.touchMove(id, x, y);
                else driver.touchEnd(id, x, y);
            } else if (word[0] == '+') {
                driver.advance(std::stoi(word.substr(1)));
            } else if (word == "off" || word == "on") {
                manager->setEnabled(word == "on");
            } else {
                ADD_FAILURE() << "unknown step " << word;
            }
        }
    }

    std::string take() {
        std::string out;
        for (const auto& h : heard) out += (out.empty() ? "" : " ") + h;
        heard.clear();
        return out;
    }

    MultitouchTool* zoom() const { return manager->zoomTool().get(); }
    MultitouchControl* engine() const { return zoom()->control().get(); }

    std::vector<std::pair<std::string, const void*>> registered = commander::registrations();
    rt::TestDriver driver{1024, 768};
    content_test::Session session;
    std::shared_ptr<ContentContainer> content;
    std::shared_ptr<rt::Sprite> pages;
    std::shared_ptr<rt::Sprite> sticker;
    std::shared_ptr<rt::Sprite> toolbar;
    std::shared_ptr<ToolManager> manager;
    std::vector<std::string> heard;
};

} // namespace tool_test
