/*
 * Drives an ExpandButton with simulated pointer input, clock and frames, and checks how it opens
 * and closes. Each test builds a Group, which puts the button and its neighbours on the stage. A
 * long press on the icon only starts a resize; the frames that follow carry it out, so a test has
 * to run frames before it reads the final height. The results are read from the group's height,
 * its expanded flag and the children of its first two sprites, the button menu and the mask.
 */
#include "../framework/display/ButtonTestSupport.h"
#include "../framework/display/UiTestSupport.h"

#include "app/ground.h"
#include "display/ExpandButton.h"
#include "framework/core/create.h"
#include "framework/display/ButtonType.h"
#include "framework/display/GraphicButton.h"
#include "framework/display/Menu.h"
#include "runtime/input/MouseEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ui_test::CommandLog;
using ui_test::UiSession;

// A group at (300, 300) on the stage layers, its icon "Tour_Open" and every
// button 40 by 40. The clock stands between frames, so the long press
// fires between two of them.
struct Group {
    // Declared before the group so that it outlives it: members are destroyed in reverse order,
    // and the group's pointer is released while the session still stands.
    UiSession session;
    std::shared_ptr<ExpandButton> group;

    // The count includes the icon: 1 is the icon alone, 2 adds Tour_Play and 3 adds Tour_Stop. At
    // 40 a button the default group expands to 120.
    explicit Group(int buttons = 3) {
        ground::init(session.driver.stagePtr());
        for (const char* id : {"Tour_Open", "Tour_Play", "Tour_Stop"}) session.registerButtonGraphics(id, 40, 40);
        session.driver.advance(5);
        group = create<ExpandButton>("Tour_Open", "tourOpen");
        if (buttons > 1) group->addButton("Tour_Play", "tourPlay");
        if (buttons > 2) group->addButton("Tour_Stop", "tourStop");
        group->setPosition(300, 300);
        ground::addChild(group);
        session.driver.runRenderPass(true);
    }
    ~Group() {
        group->finalize();
        ground::finalize();
    }

    // Where the icon's centre stands on the stage: on the bottom edge.
    double iconY() const { return 300 + group->height() / 2 - 20; }
    void longPress() {
        const double y = iconY();
        session.driver.pointerMove(300, y);
        session.driver.pointerDown(300, y);
        session.driver.advance(ExpandButton::LONG_PRESS_MS);
        // The icon's place is worked out again for the release, because it depends on the group's
        // height at that moment. A release beside the icon would test something else.
        session.driver.pointerUp(300, iconY());
    }
    // More frames than any resize here takes.
    void settle() { session.driver.runFrames(100); }
    bool background() const {
        return !std::static_pointer_cast<rt::Sprite>(group->getChildAt(0))->graphics().isEmpty();
    }
    // Positions inside the menu, in child order with the icon first, not stage coordinates.
    std::vector<double> buttonYs() const {
        std::vector<double> ys;
        auto menu = std::static_pointer_cast<rt::Sprite>(group->getChildAt(0));
        for (int i = 0; i < menu->numChildren(); ++i) ys.push_back(menu->getChildAt(i)->y());
        return ys;
    }
};

TEST(ExpandButtonTest, ALongPressExpandsTheButtonsAboveTheIcon) {
    Group g;
    EXPECT_EQ(g.group->width(), 40);
    EXPECT_EQ(g.group->height(), 40);
    EXPECT_EQ(g.group->closedHeight(), 40);
    EXPECT_EQ(g.group->expandedHeight(), 120);
    // Each button sits 40 above the one before it, so a mask 40 high shows the icon alone.
    EXPECT_EQ(g.buttonYs(), (std::vector<double>{0, -40, -80}));
    EXPECT_FALSE(g.background());

    g.longPress();
    EXPECT_TRUE(g.group->expanded());
    EXPECT_TRUE(g.background());
    g.settle();
    EXPECT_EQ(g.group->height(), 120);
    EXPECT_TRUE(g.group->expanded());
    // The group grows around its centre, so each button moves down by (120 - 40) / 2 = 40. The
    // icon ends at stage y 340, the same as iconY() gives: 300 + 60 - 20.
    EXPECT_EQ(g.buttonYs(), (std::vector<double>{40, 0, -40}));
    // The background and the mask: 5 in from each side, the whole height.
    EXPECT_EQ(*std::static_pointer_cast<rt::Sprite>(g.group->getChildAt(0))->graphics().bounds(false),
              (rt::Rect{-15, -60, 30, 120}));
    EXPECT_EQ(*std::static_pointer_cast<rt::Sprite>(g.group->getChildAt(1))->graphics().bounds(false),
              (rt::Rect{-15, -60, 30, 120}));

    // Now the second button stands where the icon stood.
    CommandLog play("tourPlay");
    g.session.driver.click(300, 300);
    EXPECT_EQ(play.heard, std::vector<std::string>{"execute!"});

    g.longPress();
    g.settle();
    EXPECT_EQ(g.group->height(), 40);
    EXPECT_FALSE(g.group->expanded());
    EXPECT_FALSE(g.background());
}

TEST(ExpandButtonTest, CollapsedButtonsOutsideTheMaskTakeNoPointer) {
    Group g;
    CommandLog play("tourPlay"), open("tourOpen");
    // Tour_Play's centre lies at 300 - 40 = 260, while the collapsed group covers 280 to 320.
    g.session.driver.click(300, 260);
    EXPECT_TRUE(play.heard.empty());
    // A tap sends the icon's command and expands nothing.
    g.session.driver.click(300, 300);
    g.session.driver.advance(300);
    EXPECT_EQ(open.heard, std::vector<std::string>{"execute!"});
    EXPECT_FALSE(g.group->expanded());
}

TEST(ExpandButtonTest, OnlyAReleaseOverTheIconStopsTheLongPress) {
    const struct {
        double releaseX;
        bool expands;
    } cases[] = {{300, false}, {500, true}};
    for (const auto& c : cases) {
        // A new group for each case, so an expansion in one cannot carry over into the next.
        Group g;
        g.session.driver.pointerMove(300, 300);
        g.session.driver.pointerDown(300, 300);
        // The release comes 100 ms after the press and the check at 100 + 150 = 250 ms, after the
        // long press is due. The icon spans 280 to 320, so 300 is over it and 500 is not.
        g.session.driver.advance(100);
        g.session.driver.pointerMove(c.releaseX, 300);
        g.session.driver.pointerUp(c.releaseX, 300);
        g.session.driver.advance(150);
        EXPECT_EQ(g.group->expanded(), c.expands) << c.releaseX;
    }
}

TEST(ExpandButtonTest, ALongPressReversesAnExpansionButNotACollapse) {
    Group g;
    g.longPress();
    // Five frames leave the group between 40 and 120, so the next press meets it still growing.
    g.session.driver.runFrames(5);
    // While expanding: back toward the closed height from where it is.
    g.longPress();
    // The press has turned the resize round, but no frame has run since, so this is the height at
    // which the collapse begins.
    const double reached = g.group->height();
    EXPECT_GT(reached, 40);
    EXPECT_LT(reached, 120);
    g.session.driver.runFrame();
    EXPECT_LT(g.group->height(), reached);
    // The flag stays true for the whole collapse and drops when the height is back at 40.
    EXPECT_TRUE(g.group->expanded());
    // While collapsing: it goes on collapsing.
    g.longPress();
    g.session.driver.runFrame();
    EXPECT_LT(g.group->height(), reached);
    g.settle();
    EXPECT_EQ(g.group->height(), 40);
    EXPECT_FALSE(g.group->expanded());
}

TEST(ExpandButtonTest, AGroupOfOnlyItsIconShowsItsBackgroundForOneFrame) {
    Group g(1);
    // Closed and expanded heights are equal here, so the resize has no distance to cover and ends
    // on its first frame.
    EXPECT_EQ(g.group->expandedHeight(), 40);
    g.longPress();
    EXPECT_TRUE(g.group->expanded());
    EXPECT_TRUE(g.background());
    g.session.driver.runFrame();
    EXPECT_FALSE(g.group->expanded());
    EXPECT_FALSE(g.background());
}

TEST(ExpandButtonTest, ReleasedThroughItsBarAndThenAgain) {
    Group g;
    g.longPress();
    g.session.driver.runFrame();
    auto bar = create<Menu>();
    bar->addChild(g.group);
    bar->removeButton(g.group);
    EXPECT_EQ(g.group->parent(), nullptr);
    // The Group's destructor finalizes once more, so finalize() has to bear repeated calls.
    g.group->finalize();
    EXPECT_EQ(g.group->numChildren(), 0);
    // The resize under way reaches it no more.
    const double height = g.group->height();
    g.session.driver.runFrames(5);
    EXPECT_EQ(g.group->height(), height);
    // A finalized group takes no new buttons and answers with null; removing buttons from it must
    // simply return.
    EXPECT_EQ(g.group->addButton("Tour_Play"), nullptr);
    g.group->removeButtons();

    // Pressed, released, then its long press comes due: nothing happens.
    auto pressed = create<ExpandButton>("Tour_Open");
    // Sent straight to the icon, since this group was never put on the stage and the pointer
    // cannot reach it.
    pressed->icon()->dispatchEvent(rt::MouseEvent(rt::MouseEvent::MOUSE_DOWN));
    pressed->finalize();
    g.session.driver.advance(300);
    EXPECT_FALSE(pressed->expanded());
    // Dropped without a release: its timer goes with it.
    auto dropped = create<ExpandButton>("Tour_Open");
    dropped->icon()->dispatchEvent(rt::MouseEvent(rt::MouseEvent::MOUSE_DOWN));
    dropped.reset();
    g.session.driver.advance(300);
    EXPECT_TRUE(g.session.newRecords().empty());
}

TEST(ExpandButtonTest, RemoveButtonsTakesEveryButtonOutAndKeepsTheExpandedHeight) {
    Group g;
    // Held here so that its parent can still be checked once the group has let go of it.
    auto icon = g.group->icon();
    g.group->removeButtons();
    EXPECT_EQ(icon->parent(), nullptr);
    EXPECT_EQ(g.buttonYs().size(), 0u);
    // Still 3 * 40, though no button is left.
    EXPECT_EQ(g.group->expandedHeight(), 120);
}

} // namespace
