#include "../display/GroundTestSupport.h"

#include "forms/FormsManager.h"
#include "framework/core/create.h"
#include "framework/forms/BubbleForm.h"
#include "framework/forms/IForm.h"
#include "runtime/display/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

// The controls' session with the stage layers and the session's forms
// manager.
struct BubbleSession : ui_test::GroundSession {
    BubbleSession() { ::formsManager = std::make_shared<FormsManager>(); }
    ~BubbleSession() { ::formsManager.reset(); }

    // Presses and releases there.
    void press(double x, double y) { driver.click(x, y); }
    // How many stage-wide registrations an owner holds.
    static size_t registrationsOf(const void* owner) {
        const auto all = globalEventDispatcher::registrations();
        return std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.owner == owner; });
    }
};

// A square button-like source on the stage.
std::shared_ptr<rt::Sprite> makeSource(rt::Stage& stage, double x, double y) {
    auto source = std::make_shared<rt::Sprite>();
    source->graphics().beginFill(0x336699);
    source->graphics().drawRect(0, 0, 30, 30);
    source->graphics().endFill();
    source->setPosition(x, y);
    stage.addChild(source);
    return source;
}

std::shared_ptr<BubbleForm> makeBubble(double w, double h, std::shared_ptr<rt::InteractiveObject> source = nullptr,
                                       std::shared_ptr<IBubbleForm> parent = nullptr) {
    auto bubble = create<BubbleForm>(std::move(source), std::move(parent));
    bubble->setSize(w, h);
    return bubble;
}

// The sample theme's bubble: corners of 5, an arrow 10 wide and 8 high.
TEST(BubbleFormTest, TheOutlineAndTheBodyFollowTheArrowAndTheDirection) {
    const struct {
        const char* name;
        int direction;
        std::optional<double> arrowX;
        double ax;        // the tip's distance from the left edge
        double top;       // the outline's top, the tip at 0
        double bodyY;
    } cases[] = {
        {"up, centred", FormDirection::UP, std::nullopt, 50, -58, -56},
        {"up, past the right corner", FormDirection::UP, 95, 90, -58, -56},
        {"down, before the left corner", FormDirection::DOWN, 2, 10, 0, 10},
        {"down, in between", FormDirection::DOWN, 30, 30, 0, 10},
        // Another direction is logged and drawn as UP.
        {"another direction", 0, std::nullopt, 50, -58, -56},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BubbleSession session;
        auto bubble = makeBubble(100, 50);
        bubble->setDirection(c.direction);
        if (c.arrowX) bubble->setArrowX(*c.arrowX);
        bubble->render();
        EXPECT_EQ(*bubble->graphics().bounds(false), (rt::Rect{-c.ax, c.top, 100, 58}));
        // The body lies inside the rectangle, never over the arrow.
        EXPECT_EQ(bubble->bodyArea(), (rt::Rect{-c.ax + 2, c.bodyY, 96, 46}));
        const auto logged = session.newRecords();
        if (c.direction == 0) {
            EXPECT_NE(std::find(logged.begin(), logged.end(), "Invalid bubble direction 0"), logged.end());
        } else {
            EXPECT_TRUE(logged.empty());
        }
    }
}

TEST(BubbleFormTest, ADownBubbleWithoutArrowHeightCurvesItsCornersInward) {
    BubbleSession session;
    const XmlDocument doc = source_tree::parse(R"(<bubble>
        <style id="bg" type="fill" ellipse="10" arrowWidth="10" arrowHeight="0"><color color="0xFFFFFF" alpha="1"/></style>
        <style id="border" type="line"><line width="1" color="0x0" alpha="1"/></style></bubble>)");
    for (int direction : {FormDirection::DOWN, FormDirection::UP}) {
        SCOPED_TRACE(direction);
        auto bubble = makeBubble(100, 50);
        bubble->setStyle(Style::fromNode(doc.root(), session.capture.log));
        bubble->setDirection(direction);
        bubble->render();
        const double top = direction == FormDirection::DOWN ? 0 : -50;
        EXPECT_EQ(*bubble->graphics().bounds(false), (rt::Rect{-50, top, 100, 50}));
    }
}

TEST(BubbleFormTest, ABubbleClosesOnAPressOutsideItselfAndItsSource) {
    BubbleSession session;
    auto source = makeSource(session.stage(), 285, 300);
    auto bubble = makeBubble(100, 50, source);
    EXPECT_FALSE(bubble->visible());

    // Shown above the source: the rectangle spans y 242 to 292 on the stage.
    bubble->show({300, 300});
    ASSERT_TRUE(bubble->visible());
    EXPECT_TRUE(ground::containsDialog(bubble));
    EXPECT_EQ(bubble->x(), 300);
    EXPECT_EQ(bubble->y(), 300);
    EXPECT_EQ(session.registrationsOf(bubble.get()), 1u);

    session.press(300, 260); // inside
    EXPECT_TRUE(bubble->visible());
    session.press(290, 320); // on the source
    EXPECT_TRUE(bubble->visible());
    session.press(500, 500); // elsewhere
    EXPECT_FALSE(bubble->visible());
    EXPECT_FALSE(ground::containsDialog(bubble));
    EXPECT_EQ(session.registrationsOf(bubble.get()), 0u);

    // Without auto-hide it stays until told.
    bubble->setAutoHide(false);
    bubble->show({300, 300});
    session.press(500, 500);
    EXPECT_TRUE(bubble->visible());
    EXPECT_EQ(session.registrationsOf(bubble.get()), 0u);
    // Turned on while shown, it listens at once.
    bubble->setAutoHide(true);
    session.press(500, 500);
    EXPECT_FALSE(bubble->visible());

    // Hiding a bubble that is not shown changes nothing.
    bubble->hide();
    EXPECT_FALSE(bubble->visible());
}

TEST(BubbleFormTest, ShowingAgainRaisesAndRedrawsWithOnePressListener) {
    BubbleSession session;
    auto first = makeBubble(100, 50);
    auto second = makeBubble(100, 50);
    first->show({200, 200});
    second->show({250, 220});
    const auto* layer = first->parent();
    ASSERT_EQ(layer, second->parent());
    EXPECT_EQ(layer->getChildIndex(second.get()), layer->numChildren() - 1);

    first->setSize(120, 40);
    first->show({210, 200});
    EXPECT_EQ(layer->getChildIndex(first.get()), layer->numChildren() - 1);
    EXPECT_EQ(first->x(), 210);
    EXPECT_EQ(first->graphics().bounds(false)->width, 120);
    EXPECT_EQ(session.registrationsOf(first.get()), 1u);

    // Moved without drawing or raising.
    second->locate({50, 60});
    EXPECT_EQ(second->x(), 50);
    EXPECT_EQ(layer->getChildIndex(first.get()), layer->numChildren() - 1);
    first->hide();
    second->hide();
}

TEST(BubbleFormTest, AChildBubbleStaysWithItsParentAndLeavesItWhenItIsGone) {
    BubbleSession session;
    auto parent = makeBubble(200, 100);
    auto child = makeBubble(80, 40, nullptr, parent);
    parent->show({300, 400}); // spans y 292 to 392
    child->show({100, -20});  // in the parent's coordinates: x 360 to 440, y 332 to 372 on the stage
    ASSERT_EQ(child->parent(), parent.get());
    EXPECT_EQ(parent->getChildIndex(child.get()), parent->numChildren() - 1);

    // A press inside the child, beyond the parent's rectangle, keeps both.
    session.press(430, 350);
    EXPECT_TRUE(parent->visible());
    EXPECT_TRUE(child->visible());

    // The child leaves the stage with its parent, and its parent on the next
    // press anywhere.
    parent->hide();
    EXPECT_EQ(child->stage(), nullptr);
    EXPECT_EQ(child->parent(), parent.get());
    session.press(10, 10);
    EXPECT_FALSE(child->visible());
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());

    // The parent shows and hides only what it holds.
    parent->hideBubble(child);
    parent->showBubble(child, 5, 6);
    EXPECT_EQ(child->x(), 5);
    EXPECT_EQ(child->parent(), parent.get());
    parent->hideBubble(child);
    EXPECT_EQ(child->parent(), nullptr);
}

TEST(BubbleFormTest, TheBodyHoldsTheContentAtItsOrigin) {
    BubbleSession session;
    auto bubble = makeBubble(100, 50);
    auto content = std::make_shared<rt::Sprite>();
    content->setName("content");
    bubble->addBodyChild(content);
    bubble->setDirection(FormDirection::DOWN);
    bubble->show({100, 100});
    EXPECT_EQ(bubble->bodyNumChildren(), 1);
    EXPECT_EQ(bubble->getBodyChildByName("content"), content);
    EXPECT_EQ(bubble->getBodyChildAt(0), content);
    EXPECT_EQ(content->localToGlobal({0, 0}), (rt::Point{52, 110}));
    EXPECT_EQ(bubble->removeBodyChildAt(0), content);
    EXPECT_EQ(bubble->bodyNumChildren(), 0);
    bubble->hide();
}

TEST(BubbleFormTest, AFinalisedBubbleListensNoMoreAndShowsNoMore) {
    BubbleSession session;
    auto bubble = makeBubble(100, 50);
    bubble->show({300, 300});
    bubble->finalize();
    bubble->finalize();
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());
    // Its owner takes it away; showing it again does nothing.
    ground::removeDialogChild(bubble);
    bubble->show({300, 300});
    EXPECT_FALSE(bubble->visible());
}

TEST(BubbleFormTest, TheFormsManagerKeepsNoFormsAndOnlyTakesWhatItShowed) {
    BubbleSession session;
    auto forms = std::dynamic_pointer_cast<IFormsManager>(::formsManager);
    ASSERT_TRUE(forms);
    EXPECT_FALSE(forms->registerForm(nullptr));
    auto parent = makeBubble(200, 100);
    auto child = makeBubble(80, 40, nullptr, parent);
    parent->show({300, 400});
    child->show({0, 0});
    // A bubble inside another is not the layer's to take.
    forms->hideBubble(child);
    EXPECT_EQ(child->parent(), parent.get());
    forms->hideBubble(parent);
    EXPECT_FALSE(parent->visible());
    forms->hideBubble(parent);
    child->hide();
}

} // namespace
