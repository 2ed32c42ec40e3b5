/*
 * Drives the debug console with simulated keys and pointer moves on a stage of a chosen size, and
 * checks the names of the publish modes. The console tests each build their own session, in which
 * direct prints of the reporter and lines of the log both reach the dialog, because the reporter
 * is the log's sink. The stage layers and the global event dispatcher must exist before the dialog
 * is created. Points are given in panel coordinates and converted when asked for, so they depend
 * on where the panel is at that moment.
 */
#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "app/_Logger.h"
#include "app/globalEventDispatcher.h"
#include "app/ground.h"
#include "display/DebugDialog.h"
#include "framework/logging/Level.h"
#include "framework/logging/PublishType.h"
#include "runtime/display/Stage.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/testing/TestDriver.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr rt::Modifiers CTRL{.ctrl = true};
constexpr rt::Modifiers CTRL_SHIFT{.ctrl = true, .shift = true};

// The session's reporter with its console on a stage of that size.
struct Console {
    rt::TestDriver driver;
    std::shared_ptr<_Logger> log = std::make_shared<_Logger>();
    std::shared_ptr<_Debug> reporter = std::make_shared<_Debug>(log);
    std::shared_ptr<DebugDialog> dialog;

    // The order matters: the dialog goes onto the system layer and listens for its key through the
    // dispatcher, so both are set up before createDialog, and the pointer can be fetched only
    // after it.
    explicit Console(int width = 1280, int height = 800) : driver(width, height) {
        globalEventDispatcher::init(driver.stagePtr());
        ground::init(driver.stagePtr());
        driver.runFrame();
        log->setSink(reporter);
        reporter->createDialog();
        dialog = reporter->dialog();
    }
    // Lets go of the dialog before its layer is taken down. A test may have finalized the layers
    // already, hence the question first. The dispatcher is detached while the driver's stage still
    // exists.
    ~Console() {
        dialog.reset();
        if (ground::inited()) ground::finalize();
        globalEventDispatcher::init(nullptr);
    }

    rt::TextField& field() const { return *dialog->msgBox(); }
    // Stage coordinates of a point of the panel.
    rt::Point at(double x, double y) const { return dialog->localToGlobal({x, y}); }
    // Press, move and release are separate steps, so a test can look at the panel in the middle of
    // a drag.
    void press(rt::Point p) { driver.pointerDown(p.x, p.y); }
    void moveTo(rt::Point p) { driver.pointerMove(p.x, p.y); }
    void release(rt::Point p) { driver.pointerUp(p.x, p.y); }
};

// The panel is 210 narrower than the stage: 1280 gives 1070, which leaves 105 on either side. The
// text field keeps 10 inside each edge, so it is 20 smaller than the panel both ways: 1050 by 270.
TEST(DebugDialogTest, SitsHiddenOnTheSystemLayerSizedToTheStage) {
    Console c;
    ASSERT_NE(c.dialog, nullptr);
    EXPECT_FALSE(c.dialog->visible());
    EXPECT_EQ(c.dialog->name(), "debugDialog");
    auto layer = c.driver.stage().getChildByName(ground::SYSTEM_LAYER);
    EXPECT_EQ(c.dialog->parent(), layer.get());
    EXPECT_EQ(c.dialog->panelWidth(), 1280 - 210);
    EXPECT_EQ(c.dialog->panelHeight(), 290);
    EXPECT_EQ(c.dialog->x(), 105);
    EXPECT_EQ(c.dialog->y(), 100);
    EXPECT_EQ(c.field().x(), 10);
    EXPECT_EQ(c.field().y(), 10);
    EXPECT_EQ(c.field().width(), 1280 - 230);
    EXPECT_EQ(c.field().height(), 270);
    EXPECT_TRUE(c.field().selectable());
    EXPECT_EQ(c.field().type(), rt::TextFieldType::Input);
    EXPECT_EQ(c.field().defaultTextFormat().font, "Arial");
    EXPECT_EQ(c.field().defaultTextFormat().size, 12);

    // Never smaller than 150 by 120.
    c.dialog->setSize(100, 100);
    EXPECT_EQ(c.dialog->panelWidth(), 150);
    EXPECT_EQ(c.dialog->panelHeight(), 120);
    EXPECT_EQ(c.field().width(), 130);
}

// A stage of 100 less 210 is below zero, so the minimum of 150 applies. Centred, that panel would
// start at -25; it is held at 0.
TEST(DebugDialogTest, OnANarrowStageItKeepsToTheLeftEdge) {
    Console c(100, 400);
    EXPECT_EQ(c.dialog->panelWidth(), 150);
    EXPECT_EQ(c.dialog->x(), 0);
}

TEST(DebugDialogTest, CtrlMShowsAndHidesIt) {
    Console c;
    // The rows are one sequence and not separate cases: each starts from the visibility the row
    // before has left. Without Ctrl, or with another letter, the state stays as it was.
    const struct {
        int code;
        char32_t character;
        rt::Modifiers modifiers;
        bool shown;
    } keys[] = {
        {'M', U'm', CTRL, true},
        {'M', U'M', CTRL_SHIFT, false},
        {'M', U'm', {}, false},
        {'N', U'n', CTRL, false},
        {'M', U'm', CTRL, true},
    };
    for (const auto& k : keys) {
        c.driver.key(k.code, k.character, k.modifiers);
        EXPECT_EQ(c.dialog->visible(), k.shown) << char(k.character) << k.modifiers.ctrl;
    }
    // Only the key's release counts.
    c.driver.keyDown('M', U'm', CTRL);
    EXPECT_TRUE(c.dialog->visible());
    c.driver.keyUp('M', U'm', CTRL);
    EXPECT_FALSE(c.dialog->visible());

    // The close corner hides it too.
    c.driver.key('M', U'm', CTRL);
    // Five pixels in from the top right corner of the panel, which was opened again just before.
    const rt::Point corner = c.at(c.dialog->panelWidth() - 5, 5);
    c.driver.click(corner.x, corner.y);
    EXPECT_FALSE(c.dialog->visible());
}

TEST(DebugDialogTest, LinesKeepTheirColourAndTypedTextStaysBeforeTheNext) {
    Console c;
    c.reporter->printh(Level::getColor(Level::SEVERE), {"red line"});
    c.reporter->print({"plain", 2});
    c.log->log("logged");
    const std::string text = c.field().text();
    // A text that is not found turns into -1 by the cast, which the assertions below catch before
    // the positions are used as ranges. The values of one print are joined by a comma, giving
    // "plain,2".
    const int red = static_cast<int>(text.find("red line"));
    const int plain = static_cast<int>(text.find("plain,2"));
    const int logged = static_cast<int>(text.find("| logged"));
    ASSERT_GE(red, 0);
    ASSERT_GT(plain, red);
    ASSERT_GT(logged, plain);
    EXPECT_EQ(c.field().getTextFormat(red, red + 8).color, 0xFF0000u);
    EXPECT_EQ(c.field().getTextFormat(plain, plain + 7).color, 0x000000u);
    EXPECT_EQ(c.field().getTextFormat(logged, logged + 8).color, 0x000000u);
    // The red of one line must not stay behind as the field's default, or later lines and typed
    // text would take it.
    EXPECT_EQ(c.field().defaultTextFormat().color, 0x000000u);
    EXPECT_EQ(c.dialog->lines().size(), 3u);

    // What the user types changes only what is shown.
    c.driver.key('M', U'm', CTRL);
    // A click low in the field, below the three lines, puts the caret at the end of the text.
    const rt::Point end = c.at(40, c.dialog->panelHeight() - 15);
    c.driver.click(end.x, end.y);
    c.driver.type("x");
    c.reporter->print({"after"});
    const std::string shown = c.field().text();
    EXPECT_NE(shown.find("x"), std::string::npos);
    // The search starts at the logged line, so it finds the typed letter behind it. The next print
    // must be appended after what the user typed.
    EXPECT_LT(shown.find("x", logged), shown.find("after"));
    // The dialog's own list holds printed lines only; typed text does not enter it.
    EXPECT_EQ(c.dialog->lines().back().text, "after");
}

TEST(DebugDialogTest, TheThumbScrollsAndNewLinesShowTheLastWithoutMovingIt) {
    Console c(800, 600);
    c.driver.key('M', U'm', CTRL);
    for (int i = 0; i < 60; ++i) c.reporter->print({"line " + std::to_string(i)});
    // Without enough lines to scroll, the checks on the thumb would say nothing.
    ASSERT_GT(c.field().maxScrollV(), 10);
    EXPECT_EQ(c.field().scrollV(), c.field().maxScrollV());
    auto& thumb = *c.dialog->scrollThumb();
    // Printing has scrolled the text to the end, yet the thumb is still at its top position. The
    // two are linked only while the thumb is dragged.
    EXPECT_EQ(thumb.y(), 10);

    // Up to the top: the first line; down past the bottom: the last.
    const double w = c.dialog->panelWidth(), h = c.dialog->panelHeight();
    // Five pixels below the thumb's top edge, so the press takes hold of it. Its range is from 10
    // down to the panel's height less 20.
    c.press(c.at(w - 5, 15));
    c.moveTo(c.at(w - 5, h / 2));
    EXPECT_GT(thumb.y(), 10);
    EXPECT_LT(c.field().scrollV(), c.field().maxScrollV());
    EXPECT_GT(c.field().scrollV(), 1);
    c.moveTo(c.at(w - 5, -50));
    EXPECT_EQ(thumb.y(), 10);
    EXPECT_EQ(c.field().scrollV(), 1);
    c.moveTo(c.at(w - 5, h + 200));
    EXPECT_EQ(thumb.y(), h - 20);
    EXPECT_EQ(c.field().scrollV(), c.field().maxScrollV());
    // The thumb moves along its track only; its x stays at the panel's width less 10.
    EXPECT_EQ(thumb.x(), w - 10);
    c.release(c.at(w - 5, h + 200));
    // Released: the pointer no longer moves it.
    c.moveTo(c.at(w - 5, h / 2));
    EXPECT_EQ(thumb.y(), h - 20);

    // Brings the thumb back up and leaves the text scrolled away from the end, so the next print
    // has to scroll the text while the thumb stays.
    c.press(c.at(w - 5, h - 15));
    c.moveTo(c.at(w - 5, 12));
    c.release(c.at(w - 5, 12));
    const double thumbY = thumb.y();
    c.reporter->print({"newest"});
    EXPECT_EQ(c.field().scrollV(), c.field().maxScrollV());
    EXPECT_EQ(thumb.y(), thumbY);
}

TEST(DebugDialogTest, DragsByItsMarginAndResizesByItsCornerWithinTheStage) {
    Console c(800, 600);
    c.driver.key('M', U'm', CTRL);
    const double x0 = c.dialog->x();
    c.press(c.at(3, 150));
    // The panel was taken at (3, 150) with its top at 100. The pointer goes 50 left and 40 down,
    // and the panel by the same amount, to 140.
    c.moveTo({x0 + 3 - 50, 100 + 150 + 40});
    EXPECT_EQ(c.dialog->x(), x0 - 50);
    EXPECT_EQ(c.dialog->y(), 140);
    // Held on the stage: never left of or above its corner.
    c.moveTo({-400, -400});
    EXPECT_EQ(c.dialog->x(), 0);
    EXPECT_EQ(c.dialog->y(), 0);
    c.release({-400, -400});
    // After the release a pointer move has no effect on the panel.
    c.moveTo({300, 300});
    EXPECT_EQ(c.dialog->x(), 0);

    // The corner: the panel follows every move, never below its minimum.
    const double w = c.dialog->panelWidth(), h = c.dialog->panelHeight();
    c.press(c.at(w - 5, h - 5));
    // The drag takes 100 off the width and adds 60 to the height. The field follows with its 20 of
    // margins: w - 120 and h + 40.
    c.moveTo(c.at(w - 5 - 100, h - 5 + 60));
    EXPECT_EQ(c.dialog->panelWidth(), w - 100);
    EXPECT_EQ(c.dialog->panelHeight(), h + 60);
    EXPECT_EQ(c.field().width(), w - 120);
    EXPECT_EQ(c.field().height(), h + 40);
    // Far inside the panel, which would make it smaller than allowed, so both sides stop at their
    // minimum.
    c.moveTo(c.at(20, 20));
    EXPECT_EQ(c.dialog->panelWidth(), 150);
    EXPECT_EQ(c.dialog->panelHeight(), 120);
    c.release(c.at(20, 20));
    // Between drags the panel follows nothing on the stage but the console key.
    for (const auto& r : globalEventDispatcher::registrations())
        EXPECT_TRUE(r.type == rt::KeyboardEvent::KEY_DOWN || r.type == rt::KeyboardEvent::KEY_UP) << r.type;
}

TEST(DebugDialogTest, KeepsABoundedNumberOfLines) {
    Console c;
    // Enough lines to pass the limit and force old ones out.
    const std::size_t total = DebugDialog::MAX_LINES + DebugDialog::TRIM_LINES + 5;
    for (std::size_t i = 0; i < total; ++i)
        c.reporter->printh(i % 2 ? 0xFF0000 : 0, {"line " + std::to_string(i)});
    const auto& lines = c.dialog->lines();
    EXPECT_LE(lines.size(), DebugDialog::MAX_LINES);
    // Old lines go in blocks and not one by one, so the number kept varies between the two bounds
    // instead of standing at the maximum.
    EXPECT_GT(lines.size(), DebugDialog::MAX_LINES - DebugDialog::TRIM_LINES);
    // Only the oldest are dropped, so the number of lines gone is also the number of the first one
    // left.
    const std::size_t first = total - lines.size();
    EXPECT_EQ(lines.front().text, "line " + std::to_string(first));
    EXPECT_EQ(lines.back().text, "line " + std::to_string(total - 1));
    // The field holds the same lines, each in its colour.
    const std::string text = c.field().text();
    EXPECT_EQ(text.rfind("line " + std::to_string(first) + "\r", 0), 0u) << text.substr(0, 40);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), static_cast<long>(lines.size()));
    // Setting the lowest bit gives the first odd number from there on: 12 becomes 13, and 13
    // stays. Odd lines were printed in red, so the colour must have survived the trimming.
    const int odd = static_cast<int>(text.find("line " + std::to_string(first | 1) + "\r"));
    EXPECT_EQ(c.field().getTextFormat(odd, odd + 4).color, 0xFF0000u);
    EXPECT_EQ(c.field().scrollV(), c.field().maxScrollV());
}

TEST(DebugDialogTest, NeitherTheLogNorTheConsoleHoldsASessionID) {
    Console c;
    const std::string address = "http://127.0.0.1:8750/api/getConfig.php?sessionID=0123abcd&type=publish";
    c.log->log("Load failed.", address);
    c.reporter->print({"post: sessionID=0123abcd, pageSessionID=resources"});
    // Both places are checked, the log's own lines and the console's text, as the masking has to
    // cover the two.
    for (const std::string& held : {c.log->lines().back(), c.field().text()}) {
        EXPECT_EQ(held.find("0123abcd"), std::string::npos) << held;
        // Only the value is replaced, up to the next ampersand; the parameters after it stay
        // readable.
        EXPECT_NE(held.find("getConfig.php?sessionID=***&type=publish"), std::string::npos) << held;
    }
    // In plain text the value ends at the comma, and the differently named pageSessionID keeps its
    // value.
    EXPECT_NE(c.field().text().find("post: sessionID=***, pageSessionID=resources"), std::string::npos);
}

TEST(DebugDialogTest, GoesWithTheStageLayersAndTakesItsKeyAlong) {
    Console c;
    c.dialog->print("kept");
    c.dialog->finalize();
    // A second call must do no harm, since the layers finalize the dialog again when they go.
    c.dialog->finalize();
    EXPECT_EQ(c.field().text(), "");
    EXPECT_TRUE(c.dialog->lines().empty());

    // With the fixture's own pointer dropped, nothing but the stage layer should keep the dialog
    // alive. If a listener or the reporter still held it, the weak pointer would not expire.
    std::weak_ptr<DebugDialog> gone = c.dialog;
    c.dialog.reset();
    ground::finalize();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(c.reporter->dialog(), nullptr);
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());
    // Lines written after the session's end go nowhere, harmlessly.
    c.reporter->print({"late"});
    // The key has no listener left, so pressing it must simply do nothing.
    c.driver.key('M', U'm', CTRL);
}

TEST(PublishTypeTest, OnlyDebugAndReleaseAreModes) {
    EXPECT_TRUE(PublishType::isValidType("debug"));
    EXPECT_TRUE(PublishType::isValidType("release"));
    // The names are compared with their case, and an empty one is no mode.
    for (const char* value : {"", "Debug", "RELEASE", "test"}) EXPECT_FALSE(PublishType::isValidType(value)) << value;
    _Debug reporter(nullptr);
    reporter.setMode("release");
    // An unknown mode is ignored, and the one set before stays.
    reporter.setMode("verbose");
    EXPECT_EQ(reporter.mode(), "release");
}

} // namespace
