// The tool manager and its zoom tool without gestures: the fit zoom and its
// guards, restores, zooming to a rectangle, and the tools switched by the
// window and by "hand".
#include "ToolFixture.h"

#include "contentDisplay/TourPlayer.h"
#include "framework/events/CommandState.h"

#include <cmath>
#include <limits>

using namespace tool_test;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class ZoomToolTest : public ToolFixture {};

TEST_F(ZoomToolTest, FitZoom) {
    struct Row {
        const char* name;
        double w, h, pw, ph;
        int block;
        double fit;
    };
    const Row rows[] = {
        {"one page, limited by the height", 1024, 768, 800, 1000, 1, 0.766},
        {"a spread, 0.63875 rounded half up", 1024, 768, 800, 1000, 2, 0.6388},
        {"a page smaller than the window", 1024, 768, 200, 100, 1, 5.11},
        {"no page size yet", 1024, 768, 0, 0, 2, 1},
        {"a page size that is no number", 1024, 768, kNaN, 1000, 1, 1},
        {"an endless page", 1024, 768, kInf, kInf, 1, 1},
        {"a window no larger than its border", 2, 2, 800, 1000, 1, 1},
        {"a window of no size", 0, 0, 800, 1000, 2, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (manager) {
            manager->finalize();
            driver.stage().removeChild(manager.get());
        }
        build(row.w, row.h, row.pw, row.ph, row.block);
        EXPECT_DOUBLE_EQ(zoom()->fitSizeZoom(), row.fit);
        EXPECT_DOUBLE_EQ(manager->minZoom(), row.fit);
        // calcBounds: the fit zoom up to 1, and the view restored at it.
        EXPECT_DOUBLE_EQ(zoom()->minZoom(), row.fit);
        EXPECT_DOUBLE_EQ(zoom()->zoom(), row.fit);
        EXPECT_DOUBLE_EQ(zoom()->maxZoom(), 1);
        EXPECT_TRUE(std::isfinite(content->x()) && std::isfinite(content->y()));
    }
}

TEST_F(ZoomToolTest, RestoreCentresTheViewEasedAndAnnouncesEveryStep) {
    build(1024, 768, 800, 1000, 2);
    zoom()->setZoom(1);
    settle();
    EXPECT_DOUBLE_EQ(content->scaleX(), 1);
    heard.clear();
    zoom()->setRestorePoint(-400, 0);
    // At once the fit zoom; the place follows frame by frame.
    EXPECT_DOUBLE_EQ(content->scaleX(), 1);
    zoom()->restore();
    EXPECT_DOUBLE_EQ(content->scaleX(), 0.6388);
    driver.runFrame();
    EXPECT_EQ(take(), "changePosition");
    int complete = 0;
    zoom()->addEventListener(MultitouchTool::COMPLETE, rt::ListenerId{this, "complete"},
                             [&](rt::Event&) { ++complete; });
    settle();
    EXPECT_EQ(complete, 1);
    EXPECT_DOUBLE_EQ(content->x(), -400 * 0.6388);
    EXPECT_DOUBLE_EQ(content->y(), 0);
    EXPECT_FALSE(engine()->moving());
    zoom()->removeEventListener(MultitouchTool::COMPLETE, rt::ListenerId{this, "complete"});
}

TEST_F(ZoomToolTest, MinimumAndPresetZoom) {
    build(1024, 768, 800, 1000, 1);
    zoom()->setPresetZoom(0.5);
    // Raised to at least the new minimum; a new minimum elsewhere leaves the view.
    zoom()->setMinZoom(0.7);
    EXPECT_DOUBLE_EQ(zoom()->presetZoom(), 0.7);
    EXPECT_DOUBLE_EQ(zoom()->zoom(), 0.766);
    EXPECT_TRUE(zoom()->isPresetZoom());
    // One equal to the scale restores.
    zoom()->setMinZoom(0.766);
    EXPECT_FALSE(zoom()->isPresetZoom());
    zoom()->setIsPresetZoom(true);
    EXPECT_DOUBLE_EQ(zoom()->zoom(), 0.766);
    zoom()->setPresetZoom(1.5);
    zoom()->setIsPresetZoom(true);
    EXPECT_DOUBLE_EQ(zoom()->zoom(), 1.5);
    zoom()->setIsPresetZoom(false);
    EXPECT_DOUBLE_EQ(zoom()->zoom(), 0.766);
}

TEST_F(ZoomToolTest, ZoomByRectangle) {
    // The tour's stop on a page of a 1024 × 600 window: the page fills the
    // window's width and the stop's top comes to the window's top edge.
    build(1024, 600, 800, 1000, 1);
    struct Row {
        const char* name;
        rt::Rect rect;
        bool clamp;
        double scale, x, y;
    };
    const Row rows[] = {
        {"a stop at the top of the page", {0, -501, 800, 468.75}, true, 1.28, -512, 340},
        {"a stop at the bottom, the page's edge at the window's", {0, 336.5, 800, 468.75}, true, 1.28, -512, -340},
        {"unclamped, the rectangle is centred", {0, -500, 400, 300}, false, 2, -400, 700},
        {"an empty rectangle changes nothing", {0, 0, 0, 100}, true, kNaN, 0, 0},
        {"one that is no number changes nothing", {kNaN, 0, 100, 100}, false, kNaN, 0, 0},
        {"an endless one changes nothing", {0, 0, kInf, 100}, false, kNaN, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        zoom()->restore();
        settle();
        const double x = content->x(), y = content->y();
        zoom()->zoomByRectangle(row.rect, row.clamp);
        settle();
        if (std::isnan(row.scale)) {
            EXPECT_DOUBLE_EQ(content->scaleX(), zoom()->minZoom());
            EXPECT_DOUBLE_EQ(content->x(), x);
            EXPECT_DOUBLE_EQ(content->y(), y);
            continue;
        }
        EXPECT_DOUBLE_EQ(content->scaleX(), row.scale);
        EXPECT_NEAR(content->x(), row.x, 1e-9);
        EXPECT_NEAR(content->y(), row.y, 1e-9);
    }
}

TEST_F(ZoomToolTest, TheStackAndItsSwitches) {
    build(1024, 768, 800, 1000, 1);
    session.forget();
    // Bottom to top: zoom, content, tour; the tour never takes input.
    ASSERT_EQ(manager->numChildren(), 3);
    EXPECT_EQ(manager->getChildAt(0)->name(), "zoom");
    EXPECT_EQ(manager->getChildAt(1), content);
    EXPECT_EQ(manager->getChildAt(2)->name(), "tour");
    auto tour = manager->tourTool();
    ASSERT_TRUE(tour);
    EXPECT_EQ(manager->tourPlayer().get(), static_cast<ITourPlayer*>(tour.get()));
    EXPECT_TRUE(tour->enabled());
    EXPECT_FALSE(tour->mouseEnabled());
    EXPECT_TRUE(zoom()->enabled());
    EXPECT_TRUE(engine()->enabled());
    EXPECT_TRUE(rt::InputDispatcher::touchMode());

    manager->setEnabled(false);
    EXPECT_FALSE(zoom()->enabled() || tour->enabled() || engine()->enabled() || manager->enabled());
    EXPECT_FALSE(rt::InputDispatcher::touchMode());
    // While off, "hand" is not heard.
    commander::dispatchCommand(Commands::HAND, CommandState::STANDBY);
    EXPECT_EQ(session.records(), std::vector<std::string>{});
    manager->setEnabled(true);
    EXPECT_TRUE(zoom()->enabled() && tour->enabled());

    // "hand" standby: every tool off and the hand on; no tool bears that name.
    commander::dispatchCommand(Commands::HAND, CommandState::STANDBY);
    EXPECT_FALSE(zoom()->enabled() || tour->enabled());
    EXPECT_EQ(session.records().size(), 1u);
    commander::dispatchCommand(Commands::HAND, CommandState::REST);
    EXPECT_TRUE(zoom()->enabled() && tour->enabled());
    commander::dispatchCommand(Commands::HAND_MOVE, CommandState::STANDBY);
    commander::dispatchCommand(Commands::HAND_MOVE, CommandState::REST);
    commander::dispatchCommand(Commands::HAND_MOVE, CommandState::EXECUTE);
    const auto records = session.records();
    ASSERT_EQ(records.size(), 4u);
    for (const auto& record : records) EXPECT_NE(record.find("Tool[hand] not found."), std::string::npos) << record;

    // An added tool goes on top, sized and given the alignment.
    manager->setContentAlignOffset(-0.5);
    auto bin = create<TourPlayer>(content, std::weak_ptr<MultitouchTool>{}, std::weak_ptr<IContentWindow>{},
                                  std::weak_ptr<ToolManager>{});
    manager->addTool(bin, "bin");
    manager->addTool(nullptr, "none");
    EXPECT_EQ(session.logged("Inheritance error."), 1);
    EXPECT_EQ(manager->getChildAt(3), bin);
    EXPECT_DOUBLE_EQ(bin->width(), 1024);
    EXPECT_DOUBLE_EQ(bin->contentAlignOffset(), -0.5);
    EXPECT_EQ(manager->getTool("bin"), bin);
    EXPECT_EQ(manager->getTool("nothing"), nullptr);
    auto zoomTool = manager->zoomTool();
    manager->finalize();
    // The manager finalises its own two tools only, and leaves no command listener.
    EXPECT_TRUE(zoomTool->finalized() && tour->finalized());
    EXPECT_FALSE(bin->finalized());
    EXPECT_EQ(bin->parent(), nullptr);
    bin->finalize();
    manager.reset();
}

} // namespace
