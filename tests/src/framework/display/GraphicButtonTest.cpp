/*
 * Drives graphic buttons and a menu button with a simulated pointer, and checks which graphics
 * show and which command states are sent. Placed puts a button on the stage and reports its
 * visible graphics; CommandLog records what the command's listeners hear and can veto it. A click
 * travels from the pointer through the button to the command, and a veto comes back as a cancel or
 * as a toggle left as it was. A log must be in place before the click it is to hear.
 */
#include "ButtonTestSupport.h"
#include "UiTestSupport.h"

#include "framework/core/create.h"
#include "framework/display/ButtonStatus.h"
#include "framework/display/ButtonType.h"
#include "framework/display/GraphicButton.h"
#include "framework/display/MenuButton.h"
#include "runtime/display/Bitmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ui_test::CommandLog;
using ui_test::UiSession;

// Makes a fresh bitmap at each call, filled with one opaque colour; the tests tell the graphics
// apart by object and size, not by look.
std::shared_ptr<rt::Bitmap> graphic(int w, int h) {
    return std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(w, h, true, 0xFF336699));
}

// A graphic button at (200, 150) on the stage, with its graphics at hand.
struct Placed {
    // Kept beside the button so that shown() can read their visibility; a graphic may be null, and
    // over and down may be one object.
    std::shared_ptr<rt::DisplayObject> normal, over, down;
    std::shared_ptr<GraphicButton> button;

    Placed(UiSession& session, std::shared_ptr<rt::DisplayObject> n, std::shared_ptr<rt::DisplayObject> o,
           std::shared_ptr<rt::DisplayObject> d, double w, double h, const std::string& command,
           const std::string& type = "", const std::string& align = ButtonAlignment::CENTER)
        : normal(n), over(o), down(d), button(create<GraphicButton>(n, o, d, w, h, command, type, align)) {
        button->setPosition(200, 150);
        session.stage().addChild(button);
        // Sized off the stage: it renders at the next pass, forced here.
        session.driver.runRenderPass(true);
    }
    // Zero sizes leave the button at the normal graphic's 40 by 30, so around (200, 150) it covers
    // 180 to 220 across and 135 to 165 down.
    Placed(UiSession& session, const std::string& command, const std::string& type = "")
        : Placed(session, graphic(40, 30), graphic(40, 30), graphic(40, 30), 0, 0, command, type) {}

    // Which graphics show: "n", "o", "d" in that order, "-" for none.
    std::string shown() const {
        // Reads the graphics' own visible flags, so one object serving as over and down gives
        // "od", and a null graphic adds nothing.
        std::string out;
        if (normal && normal->visible()) out += "n";
        if (over && over->visible()) out += "o";
        if (down && down->visible()) out += "d";
        return out.empty() ? "-" : out;
    }
};

// The "!" marks a state that listeners can veto: execute can be stopped, the cancel that follows
// it cannot.
TEST(GraphicButtonTest, AVetoedExecuteIsFollowedByCancel) {
    const struct {
        bool veto;
        std::vector<std::string> heard;
    } cases[] = {{false, {"execute!"}}, {true, {"execute!", "cancel"}}};
    // A new session and log per row keep the veto and the heard states of one row out of the next.
    // The click leaves the pointer over the button, hence "o" both times.
    for (const auto& c : cases) {
        UiSession session;
        CommandLog log("Home");
        if (c.veto) log.veto.insert("execute");
        Placed p(session, "Home");
        session.driver.click(200, 150);
        EXPECT_EQ(log.heard, c.heard) << c.veto;
        EXPECT_EQ(p.shown(), "o");
    }

    // The empty command is sent all the same; any type but "toggle" acts
    // as common and reads back as given.
    UiSession session;
    CommandLog none("");
    Placed plain(session, "");
    session.driver.click(200, 150);
    EXPECT_EQ(none.heard, std::vector<std::string>{"execute!"});
    EXPECT_EQ(plain.button->type(), ButtonType::COMMON);
    auto odd = create<GraphicButton>(graphic(4, 4), nullptr, nullptr, 0, 0, "", "weird");
    EXPECT_EQ(odd->type(), "weird");
}

// An inactive toggle sends standby and an active one sends rest. The clicks act on one button in
// turn, so each row starts from what the row before left: a vetoed standby stays off, the next
// switches on, a vetoed rest stays on, and the last switches off.
TEST(GraphicButtonTest, AToggleSwitchesOnlyWhenNotVetoed) {
    UiSession session;
    CommandLog log("PageList_Open");
    Placed p(session, "PageList_Open", ButtonType::TOGGLE);
    const struct {
        const char* veto;
        const char* heard;
        bool activited;
        const char* shown;
    } clicks[] = {
        {"standby", "standby!", false, "o"},
        {"", "standby!", true, "d"},
        {"rest", "rest!", true, "d"},
        {"", "rest!", false, "n"},
    };
    for (const auto& c : clicks) {
        log.heard.clear();
        // The empty string stands for no veto, as it matches neither standby nor rest.
        log.veto = {c.veto};
        session.driver.click(200, 150);
        EXPECT_EQ(log.heard, std::vector<std::string>{c.heard}) << c.heard << c.veto;
        EXPECT_EQ(p.button->activited(), c.activited) << c.heard << c.veto;
        // In the last row the pointer is still over the button, yet switching off shows the normal
        // graphic and not the over one.
        EXPECT_EQ(p.shown(), c.shown) << c.heard << c.veto;
    }

    // A toggle without a command sends nothing; its owner switches it.
    CommandLog none("");
    Placed silent(session, "", ButtonType::TOGGLE);
    session.driver.click(200, 150);
    EXPECT_TRUE(none.heard.empty());
    EXPECT_FALSE(silent.button->activited());
}

TEST(GraphicButtonTest, PointerStatesAndActivitedWrites) {
    UiSession session;
    // One object for both over and down.
    auto both = graphic(40, 30);
    // With one object in both roles, going from over to down must not hide the graphic that the
    // new state needs.
    Placed p(session, graphic(40, 30), both, both, 0, 0, "");
    EXPECT_EQ(p.shown(), "n");
    session.driver.pointerMove(200, 150);
    EXPECT_EQ(p.shown(), "od");
    session.driver.pointerDown(200, 150);
    EXPECT_EQ(p.shown(), "od");
    session.driver.pointerUp(200, 150);
    session.driver.pointerMove(400, 400);
    EXPECT_EQ(p.shown(), "n");

    p.button->setActivited(true);
    EXPECT_EQ(p.shown(), "od");
    // Switched on, the pointer leaves it pressed-looking.
    session.driver.pointerMove(200, 150);
    session.driver.pointerMove(400, 400);
    EXPECT_EQ(p.shown(), "od");
    session.driver.pointerMove(200, 150);
    p.button->setActivited(false);
    EXPECT_EQ(p.shown(), "n");
    // An unknown status must not leave the button blank; the normal graphic, already showing,
    // stays.
    p.button->setStatus("pressed");
    EXPECT_EQ(p.shown(), "n");
}

TEST(GraphicButtonTest, GraphicsKeepTheirSizeInsideALargerHitArea) {
    UiSession session;
    CommandLog log("Tour_Open");
    // The graphic is centred without scaling, its corner at -10, -5, while the area that takes
    // clicks reaches 25 from the centre each way.
    Placed centred(session, graphic(20, 10), graphic(20, 10), graphic(20, 10), 50, 50, "Tour_Open");
    EXPECT_EQ(centred.normal->x(), -10);
    EXPECT_EQ(centred.normal->y(), -5);
    EXPECT_EQ(centred.button->width(), 50);
    EXPECT_EQ(*centred.button->graphics().bounds(false), (rt::Rect{-25, -25, 50, 50}));
    // Outside the graphic, inside the area.
    session.driver.click(222, 172);
    EXPECT_EQ(log.heard.size(), 1u);
    // This click is 27 right of the centre and misses the area; the one before was 22 off both
    // ways and hit it, so the count stays at 1.
    session.driver.click(227, 150);
    EXPECT_EQ(log.heard.size(), 1u);

    centred.button->setAlign(ButtonAlignment::LEFT_TOP);
    // An ordinary pass is enough here, as the button is already on the stage when its alignment
    // changes.
    session.driver.runRenderPass();
    EXPECT_EQ(centred.normal->x(), 0);
    EXPECT_EQ(*centred.button->graphics().bounds(false), (rt::Rect{0, 0, 50, 50}));

    // Without a size the normal graphic's natural size.
    Placed natural(session, graphic(33, 21), nullptr, nullptr, 0, 0, "");
    EXPECT_EQ(natural.button->width(), 33);
    EXPECT_EQ(natural.button->height(), 21);
}

TEST(GraphicButtonTest, AGraphicTheThemeLacksReachesTheButtonAsNone) {
    UiSession session;
    // Only the normal graphic is registered, so the two other lookups give null and leave one
    // record each.
    session.registerGraphic("button_normal_Bookmark_Add", 30, 30);
    auto normal = ::themeManager->getButtonBitmap(ButtonStatus::NORMAL, "Bookmark_Add");
    auto over = ::themeManager->getButtonBitmap(ButtonStatus::OVER, "Bookmark_Add");
    auto down = ::themeManager->getButtonBitmap(ButtonStatus::DOWN, "Bookmark_Add");
    ASSERT_TRUE(normal);
    EXPECT_FALSE(over);
    EXPECT_FALSE(down);
    const auto records = session.newRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].find("Graphic[button_over_Bookmark_Add] not found."), std::string::npos) << records[0];

    CommandLog log("Bookmark_Add");
    Placed p(session, normal, over, down, 0, 0, "Bookmark_Add");
    session.driver.pointerMove(200, 150);
    // There is no fallback to the normal graphic under the pointer, but the button must still take
    // the click.
    EXPECT_EQ(p.shown(), "-");
    session.driver.click(200, 150);
    EXPECT_EQ(log.heard, std::vector<std::string>{"execute!"});
    session.driver.pointerMove(400, 400);
    EXPECT_EQ(p.shown(), "n");

    // None at all: the hit area still has the logical size.
    CommandLog bare("History_Back");
    Placed empty(session, nullptr, nullptr, nullptr, 40, 40, "History_Back");
    // Moved away from the first button at (200, 150). The click then lands 15 off the centre both
    // ways, within the half size of 20.
    empty.button->setPosition(500, 300);
    session.driver.runRenderPass(true);
    session.driver.click(515, 315);
    EXPECT_EQ(bare.heard, std::vector<std::string>{"execute!"});
    empty.button->setActivited(true);
    EXPECT_EQ(empty.shown(), "-");
}

TEST(GraphicButtonTest, AMenuButtonShowsItsBackgroundOnlyWhileDown) {
    UiSession session;
    auto n = graphic(30, 30), o = graphic(30, 30), d = graphic(30, 30);
    auto button = create<MenuButton>(n, o, d, 40, 40, "Drawing_Pen");
    button->setPosition(200, 150);
    session.stage().addChild(button);
    session.driver.runRenderPass(true);
    // The background is child 0, below the graphics; the cast gives null if that order changes.
    auto bg = std::dynamic_pointer_cast<rt::Sprite>(button->getChildAt(0));
    ASSERT_TRUE(bg);
    EXPECT_EQ(*bg->graphics().bounds(false), (rt::Rect{-20, -20, 40, 40}));
    EXPECT_FALSE(bg->visible());
    session.driver.pointerMove(200, 150);
    EXPECT_FALSE(bg->visible());
    session.driver.pointerDown(200, 150);
    EXPECT_TRUE(bg->visible());
    session.driver.pointerUp(200, 150);
    EXPECT_FALSE(bg->visible());
    // The theme's fill (black at 0.25 over the white stage) beside the graphic.
    session.driver.pointerDown(200, 150);
    // This point is 18 off the centre both ways: inside the background, which reaches 20, and
    // outside the graphic, which ends at 15. Black at 0.25 over white leaves 255 * 0.75, about
    // 191.
    const QColor mixed = QColor::fromRgb(session.driver.render().pixel(182, 168));
    EXPECT_NEAR(mixed.red(), 191, 2);
    EXPECT_NEAR(mixed.blue(), 191, 2);
    session.driver.pointerUp(200, 150);
}

} // namespace
