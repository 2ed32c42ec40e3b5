#include "GroundTestSupport.h"

#include "framework/core/create.h"
#include "framework/display/ScrollBar.h"
#include "runtime/core/Scheduler.h"
#include "runtime/core/Timer.h"
#include "runtime/input/InputDispatcher.h"
#include "runtime/input/MouseEvent.h"

#include <gtest/gtest.h>

#include <QRectF>
#include <QRegion>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ui_test::GroundSession;

// Shows the handle and the fade clock.
class ProbeBar : public ScrollBar {
public:
    using ScrollBar::_handle;
    using ScrollBar::_timer;
};

// A vertical bar of 20 by 100 at (100, 50) on the stage that records what it
// sends.
struct BarFixture {
    GroundSession session;
    std::shared_ptr<ProbeBar> bar;
    std::vector<std::string> sent;

    // The bar reads the frame rate when it is made.
    explicit BarFixture(double fps = 60) {
        rt::Scheduler::instance().setFrameRate(fps);
        bar = create<ProbeBar>();
        bar->setPosition(100, 50);
        bar->setSize(20, 100);
        session.stage().addChild(bar);
        for (const char* type : {ScrollBar::SCROLL, rt::MouseEvent::MOUSE_LEAVE})
            bar->addEventListener(type, rt::ListenerId{this, type}, [this](rt::Event& e) { sent.push_back(e.type()); });
        session.driver.runRenderPass();
    }
    ~BarFixture() {
        bar->finalize();
        EXPECT_TRUE(globalEventDispatcher::registrations().empty());
    }

    double alpha() const { return bar->_handle->alpha(); }
    // One tick of the fade clock: a frame period at 60 frames a second.
    void tick(int n = 1) { session.driver.advance(17 * n); }
};

TEST(ScrollBarTest, AFullFadeEndsOnTheFortyThirdTick) {
    for (double fps : {60.0, 30.0}) {
        SCOPED_TRACE(fps);
        BarFixture f(fps);
        const int period = static_cast<int>(std::round(1000 / fps));
        f.bar->setProperties(0, 300, 100);
        // A tick changes the handle's alpha only: its drawing stays as it is.
        const auto drawing = f.bar->_handle->contentVersion();
        f.bar->setVisible(true);
        f.session.driver.advance(period * 42);
        EXPECT_EQ(f.bar->_timer->currentCount(), 42);
        EXPECT_LT(f.alpha(), 1);
        EXPECT_TRUE(f.bar->_timer->running());
        // The step is not scaled by the frame rate, only the tick period is.
        EXPECT_NEAR(f.alpha(), 1 - std::pow(1 - ScrollBar::ACCELERATION, 42), 1e-9);
        f.session.driver.advance(period);
        EXPECT_EQ(f.alpha(), 1);
        EXPECT_FALSE(f.bar->_timer->running());
        EXPECT_EQ(f.bar->_timer->currentCount(), 43);
        EXPECT_EQ(f.bar->_handle->contentVersion(), drawing);
    }
}

TEST(ScrollBarTest, AFadeTurnsRoundFromWhereItIsAndAFinishedOneStartsNothing) {
    BarFixture f;
    // Hidden and asked to hide, or shown and asked to show: no clock.
    f.bar->setVisible(false);
    EXPECT_FALSE(f.bar->_timer->running());
    f.bar->setVisible(true);
    f.tick(10);
    const double reached = f.alpha();
    f.bar->setVisible(false);
    f.tick();
    EXPECT_NEAR(f.alpha(), reached - reached * ScrollBar::ACCELERATION, 1e-9);
    f.tick(60);
    EXPECT_EQ(f.alpha(), 0);
    EXPECT_FALSE(f.bar->_timer->running());

    f.bar->setVisible(true);
    f.tick(43);
    ASSERT_EQ(f.alpha(), 1);
    f.bar->setVisible(true);
    EXPECT_FALSE(f.bar->_timer->running());

    // Shown and hidden again before the first tick: it stays hidden.
    f.bar->setVisible(false);
    f.bar->setVisible(true);
    f.tick(50);
    EXPECT_EQ(f.alpha(), 1);
}

// A fade tick changes the handle's alpha only: the paint after it covers the
// handle and nothing else of the stage (antialiased edges reach 2 px out).
TEST(ScrollBarTest, AFadeTickRepaintsOnlyTheHandle) {
    BarFixture f;
    f.bar->setProperties(0, 300, 100);
    f.session.driver.runRenderPass();
    f.session.driver.paint();
    const rt::Rect b = f.bar->_handle->getBounds(&f.session.stage());
    ASSERT_GT(b.width * b.height, 0);
    const QRect handle = QRectF(b.x, b.y, b.width, b.height).toAlignedRect().adjusted(-2, -2, 2, 2);
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        f.bar->setVisible(shown);
        for (int tick = 1; tick <= 3; ++tick) {
            SCOPED_TRACE(tick);
            f.tick();
            f.session.driver.runFrame();
            f.session.driver.paint();
            const QRegion painted = f.session.driver.lastPainted();
            EXPECT_FALSE(painted.isEmpty());
            EXPECT_TRUE(QRegion(handle).contains(painted.boundingRect())) << "painted " << painted.boundingRect().x()
                << "," << painted.boundingRect().y() << " " << painted.boundingRect().width() << "x"
                << painted.boundingRect().height();
        }
    }
}

TEST(ScrollBarTest, PositionAndRange) {
    struct Step {
        double min, max, page;
        double setTo;       // NaN: leave the position as setProperties put it
        double handleY;     // where the handle stands
        double reads;       // what position reads
    };
    const double keep = NAN;
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        // The first range has no place to keep: the handle starts at 0.
        {"first range", {{0, 300, 100, keep, 0, 0}}},
        // Content that fits: the handle fills the bar and reads the minimum.
        {"content fits", {{0, 0, 100, keep, 0, 0}, {0, 0, 100, 40, 40, 0}}},
        // After a maximum of 0 there is no ratio either.
        {"old maximum 0", {{0, 0, 100, keep, 0, 0}, {0, 300, 100, keep, 0, 0}}},
        // The relative place is kept: halfway stays halfway.
        {"ratio kept", {{0, 300, 100, 150, 37.5, 150}, {0, 600, 100, keep, 300.0 / 700 * 100, 300}}},
        // Nothing at all to span: the handle stands at 0.
        {"empty span", {{0, 0, 0, 7, 0, 0}}},
        {"to the end", {{0, 300, 100, 300, 75, 300}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BarFixture f;
        for (const Step& s : c.steps) {
            f.bar->setProperties(s.min, s.max, s.page);
            if (!std::isnan(s.setTo)) f.bar->setPosition(s.setTo);
            EXPECT_DOUBLE_EQ(f.bar->_handle->y(), s.handleY);
            EXPECT_DOUBLE_EQ(f.bar->position(), s.reads);
            EXPECT_TRUE(std::isfinite(f.bar->position()));
        }
        EXPECT_EQ(f.sent.size(), c.steps.size());
    }
}

TEST(ScrollBarTest, TheHandleIsDrawnFromTheStyleOnlyWithAPage) {
    BarFixture f;
    // Nothing before the first range, and the handle is invisible.
    EXPECT_FALSE(f.bar->_handle->graphics().bounds().has_value());
    EXPECT_EQ(f.alpha(), 0);

    f.bar->setProperties(0, 300, 100);
    auto drawn = f.bar->_handle->graphics().bounds(false);
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(*drawn, (rt::Rect{0, 0, 20, 25}));

    // A page of 0 keeps the drawing but still stores, moves and tells.
    f.sent.clear();
    f.bar->setProperties(0, 50, 0);
    EXPECT_EQ(*f.bar->_handle->graphics().bounds(false), (rt::Rect{0, 0, 20, 25}));
    EXPECT_EQ(f.bar->maxScroll(), 50);
    EXPECT_EQ(f.sent, std::vector<std::string>{ScrollBar::SCROLL});

    // A horizontal bar lays its handle along x.
    f.bar->setHorizontal(true);
    f.bar->setSize(200, 20);
    f.bar->setProperties(0, 100, 100);
    EXPECT_EQ(*f.bar->_handle->graphics().bounds(false), (rt::Rect{0, 0, 100, 20}));
    f.bar->setPosition(100);
    EXPECT_DOUBLE_EQ(f.bar->_handle->x(), 100);
    EXPECT_DOUBLE_EQ(f.bar->position(), 100);

    // The handle's colour is the style's "bg" fill.
    f.bar->setVisible(true);
    f.tick(43);
    const QImage image = f.session.driver.render();
    const QColor inside = image.pixelColor(100 + 150, 50 + 10);
    EXPECT_GT(inside.blue(), inside.red());
}

TEST(ScrollBarTest, DraggingTheHandleScrollsAndEndsWithOneLeave) {
    BarFixture f;
    f.bar->setProperties(0, 300, 100);
    f.bar->setVisible(true);
    f.tick(43);
    f.sent.clear();
    auto& driver = f.session.driver;
    driver.pointerDown(110, 60);
    EXPECT_TRUE(f.bar->dragging());
    // Hiding waits while the handle is held.
    f.bar->setVisible(false);
    EXPECT_FALSE(f.bar->_timer->running());
    const int moves = 5;
    for (int i = 1; i <= moves; ++i) driver.pointerMove(110 + 30 * i, 60 + 30 * i);
    EXPECT_DOUBLE_EQ(f.bar->_handle->x(), 0);
    // Dragged past the end of its way: the handle stops there and reads the
    // maximum.
    EXPECT_DOUBLE_EQ(f.bar->_handle->y(), 75);
    EXPECT_DOUBLE_EQ(f.bar->position(), 300);
    driver.pointerUp(400, 400);
    EXPECT_FALSE(f.bar->dragging());
    std::vector<std::string> expected(moves + 2, ScrollBar::SCROLL);
    expected.push_back(rt::MouseEvent::MOUSE_LEAVE);
    EXPECT_EQ(f.sent, expected);
    EXPECT_EQ(f.alpha(), 1);

    // Nothing follows once the release is over.
    f.sent.clear();
    driver.pointerMove(110, 60);
    EXPECT_TRUE(f.sent.empty());
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());

    // Disabled, the handle takes no press.
    f.bar->setEnabled(false);
    EXPECT_FALSE(f.bar->enabled());
    driver.pointerDown(110, 130);
    EXPECT_FALSE(f.bar->dragging());
    driver.pointerUp(110, 130);
    EXPECT_TRUE(f.sent.empty());
}

TEST(ScrollBarTest, ABarFinalisedDuringADragEndsItAndHearsNoMore) {
    for (bool byItsOwner : {false, true}) {
        SCOPED_TRACE(byItsOwner);
        BarFixture f;
        f.bar->setProperties(0, 300, 100);
        auto& driver = f.session.driver;
        driver.pointerDown(110, 60);
        ASSERT_TRUE(f.bar->dragging());
        if (byItsOwner) {
            // The owner closes on the first move it hears.
            f.bar->addEventListener(ScrollBar::SCROLL, rt::ListenerId{&f, "close"},
                                    [&](rt::Event&) { f.bar->finalize(); });
            driver.pointerMove(110, 70);
        } else {
            f.bar->finalize();
            f.bar->finalize();
        }
        EXPECT_FALSE(f.bar->dragging());
        EXPECT_EQ(driver.input().dragged(), nullptr);
        EXPECT_TRUE(globalEventDispatcher::registrations().empty());
        f.sent.clear();
        driver.pointerMove(110, 90);
        driver.pointerUp(110, 90);
        EXPECT_TRUE(f.sent.empty());
    }
}

TEST(ScrollBarTest, AnOwnerThatClosesOnTheLastScrollGetsNoLeave) {
    BarFixture f;
    f.bar->setProperties(0, 300, 100);
    f.sent.clear();
    auto& driver = f.session.driver;
    driver.pointerDown(110, 60);
    f.bar->addEventListener(ScrollBar::SCROLL, rt::ListenerId{&f, "close"}, [&](rt::Event&) { f.bar->finalize(); });
    driver.pointerUp(110, 60);
    EXPECT_EQ(f.sent, (std::vector<std::string>{ScrollBar::SCROLL, ScrollBar::SCROLL}));
}

} // namespace
