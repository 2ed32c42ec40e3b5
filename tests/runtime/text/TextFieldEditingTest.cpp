/*
 * Drives an editable text field as a user would, with simulated keys, typed text, pointer and
 * wheel, and checks the text, caret, selection, scrolling and focus that follow. The fixture puts
 * one input field on a driver's stage, gives it the focus and counts its change events. A test
 * sends input through the driver and reads the field back, after switching the shared field to
 * another mode where it needs one. Caret indices count from 0 and stand between characters; scroll
 * positions count lines from 1.
 */
#include "runtime/display/Stage.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/testing/TestDriver.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace rt;

namespace {

class TextFieldEditing : public ::testing::Test {
protected:
    // The members below are initialised before this body runs, so the driver and the field already
    // exist here.
    TextFieldEditing() {
        field->setType(TextFieldType::Input);
        field->setDefaultTextFormat({.font = "Arial", .size = 12});
        field->setPosition(10, 10);
        field->setWidth(200);
        field->setHeight(60);
        driver.stage().addChild(field);
        driver.stage().setFocus(field);
        // The counter is a running total within one test; googletest builds a new fixture for each
        // test, so it starts at 0 again.
        field->addEventListener(TextFieldEvents::CHANGE, ListenerId{this, "change"}, [this](Event&) { ++changes; });
    }
    // Passes 0 as the character code, so the key moves or deletes but brings no character of its
    // own.
    void press(int keyCode, Modifiers m = {}) { driver.key(keyCode, 0, m); }

    TestDriver driver{400, 300};
    std::shared_ptr<TextField> field = std::make_shared<TextField>();
    int changes = 0;
};

} // namespace

TEST_F(TextFieldEditing, TypingInsertsAtTheCaretAndReportsEachEdit) {
    driver.type("abc");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(field->caretIndex(), 3);
    EXPECT_EQ(changes, 3);
    // Two steps left of 3 put the caret at 1, so the X lands between a and b and the caret ends
    // behind it, at 2.
    press(Keys::LEFT);
    press(Keys::LEFT);
    driver.type("X");
    EXPECT_EQ(field->text(), "aXbc");
    EXPECT_EQ(field->caretIndex(), 2);
    press(Keys::HOME);
    driver.type("<");
    press(Keys::END);
    driver.type(">");
    EXPECT_EQ(field->text(), "<aXbc>");
    // Ü and 中 take several bytes in UTF-8 and must read back whole.
    driver.type("Über 中");
    EXPECT_EQ(field->text(), "<aXbc>Über 中");
}

TEST_F(TextFieldEditing, BackspaceAndDeleteAtTheEdgesDoNothing) {
    field->setText("abc");
    field->setSelection(0, 0);
    press(Keys::BACKSPACE);
    EXPECT_EQ(field->text(), "abc");
    press(Keys::DELETE);
    EXPECT_EQ(field->text(), "bc");
    press(Keys::END);
    press(Keys::DELETE);
    EXPECT_EQ(field->text(), "bc");
    press(Keys::BACKSPACE);
    EXPECT_EQ(field->text(), "b");
    // Delete at 0 and Backspace at the end each removed a character; the two presses at the edges
    // and the setText call added nothing to the count.
    EXPECT_EQ(changes, 2);
    // Arrows stop at the ends too.
    press(Keys::RIGHT);
    EXPECT_EQ(field->caretIndex(), 1);
    press(Keys::LEFT);
    press(Keys::LEFT);
    EXPECT_EQ(field->caretIndex(), 0);
}

TEST_F(TextFieldEditing, TypingReplacesTheSelectionAndShiftArrowsExtendIt) {
    field->setText("hello world");
    field->setSelection(0, 5);
    EXPECT_EQ(field->selectionBeginIndex(), 0);
    EXPECT_EQ(field->selectionEndIndex(), 5);
    driver.type("J");
    EXPECT_EQ(field->text(), "J world");
    // The caret stands at 1 behind the typed J. Two steps with Shift select 1 to 3, the space and
    // the w, and Backspace removes both at once.
    press(Keys::RIGHT, {.shift = true});
    press(Keys::RIGHT, {.shift = true});
    EXPECT_EQ(field->selectionBeginIndex(), 1);
    EXPECT_EQ(field->selectionEndIndex(), 3);
    press(Keys::BACKSPACE);
    EXPECT_EQ(field->text(), "Jorld");
    // Left on a selection collapses it to its start.
    field->selectAll();
    press(Keys::LEFT);
    EXPECT_EQ(field->caretIndex(), 0);
    EXPECT_EQ(field->selectionEndIndex(), 0);
}

TEST_F(TextFieldEditing, EnterBreaksLinesOnlyInMultilineFieldsButIsAlwaysDispatched) {
    std::vector<std::string> heard;
    field->addEventListener(KeyboardEvent::KEY_DOWN, ListenerId{this, "down"}, [&](Event& e) {
        // Other keys pass through the same listeners, such as the Left pressed further down, so
        // the list takes Enter alone.
        if (e.as<KeyboardEvent>()->keyCode == Keys::ENTER) heard.push_back("down");
    });
    field->addEventListener(KeyboardEvent::KEY_UP, ListenerId{this, "up"}, [&](Event& e) {
        if (e.as<KeyboardEvent>()->keyCode == Keys::ENTER) heard.push_back("up");
    });
    driver.type("ab");
    // A single-line field refuses the break, so the count stays at the 2 from typing a and b, yet
    // listeners still hear both key events.
    driver.key(Keys::ENTER, 13);
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(changes, 2);

    field->setMultiline(true);
    // Left moves the caret from 2 to 1, so Enter splits the text between a and b. The break is
    // stored as a carriage return and counts as one change.
    driver.key(Keys::LEFT);
    driver.key(Keys::ENTER, 13);
    EXPECT_EQ(field->text(), "a\rb");
    EXPECT_EQ(field->numLines(), 2);
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(changes, 3);
}

TEST_F(TextFieldEditing, CtrlCombinationsTypeNothing) {
    field->setText("x");
    // The caret stands behind the x, so a Backspace that ignored Ctrl would have something to
    // delete.
    field->setSelection(1, 1);
    driver.key('M', 'm', {.ctrl = true});
    driver.key('A', 'a', {.ctrl = true});
    driver.key(Keys::BACKSPACE, 8, {.ctrl = true});
    // Even an event that carries text: Ctrl wins.
    KeyboardEvent e(KeyboardEvent::KEY_DOWN);
    e.keyCode = 'V';
    e.charCode = 'v';
    e.text = "v";
    e.ctrlKey = true;
    // Dispatched straight to the field, so the event keeps both its text and the Ctrl flag set
    // above.
    field->dispatchEvent(e);
    EXPECT_EQ(field->text(), "x");
    EXPECT_EQ(changes, 0);
}

TEST_F(TextFieldEditing, ChangeComesOnlyFromTheUser) {
    field->setText("set by code");
    field->appendText(" and more");
    field->setTextFormat({.bold = true});
    field->setSelection(0, 3);
    EXPECT_EQ(changes, 0);
    // The a replaces the three selected characters, and that removal and insertion together count
    // as one change.
    driver.type("a");
    EXPECT_EQ(changes, 1);
    // It bubbles, so a form hears its fields.
    int heardByStage = 0;
    driver.stage().addEventListener(TextFieldEvents::CHANGE, ListenerId{this, "stage"}, [&](Event&) { ++heardByStage; });
    driver.type("b");
    EXPECT_EQ(heardByStage, 1);
}

TEST_F(TextFieldEditing, MaxCharsLimitsTypingButNotCode) {
    field->setMaxChars(5);
    driver.type("abcdefg");
    EXPECT_EQ(field->text(), "abcde");
    // Seven letters were typed and five fitted; the two refused ones report no change.
    EXPECT_EQ(changes, 5);
    field->setSelection(1, 3);
    // X takes the place of bc, which leaves four characters; Y makes five and Z is refused.
    driver.type("XYZ"); // two replaced, room for two
    EXPECT_EQ(field->text(), "aXYde");
    field->setText("longer than five");
    EXPECT_EQ(field->text(), "longer than five");
    // 16 is the end of the text. It is already past the limit of 5, so typing adds nothing, but
    // the text is not cut back either.
    field->setSelection(16, 16);
    driver.type("!");
    EXPECT_EQ(field->text(), "longer than five");
}

TEST_F(TextFieldEditing, OnlyAFocusedInputFieldEdits) {
    driver.stage().setFocus(nullptr);
    driver.type("a");
    EXPECT_EQ(field->text(), "");
    driver.stage().setFocus(field);
    field->setType(TextFieldType::Dynamic);
    driver.type("a");
    EXPECT_EQ(field->text(), "");
    // The focus is not set again here, so this also checks that the field kept it while it was
    // Dynamic.
    field->setType(TextFieldType::Input);
    driver.type("a");
    EXPECT_EQ(field->text(), "a");
    EXPECT_EQ(changes, 1);
}

TEST_F(TextFieldEditing, UpAndDownMoveBetweenLines) {
    field->setMultiline(true);
    // The lines start at 0, 6 and 13, so column 2 is index 2, 8 and 15. One letter throughout
    // gives equal widths, which keeps the columns aligned.
    field->setText("mmmmm\nmmmmmm\nmmmmm");
    field->setSelection(2, 2);
    press(Keys::DOWN);
    EXPECT_EQ(field->caretIndex(), 8); // same column, next line
    press(Keys::DOWN);
    EXPECT_EQ(field->caretIndex(), 15);
    // Down on the last line goes to the end of the text, 18. In the same way the third Up below,
    // pressed on the first line, goes to 0.
    press(Keys::DOWN);
    EXPECT_EQ(field->caretIndex(), 18);
    press(Keys::UP);
    press(Keys::UP);
    press(Keys::UP);
    EXPECT_EQ(field->caretIndex(), 0);
}

TEST_F(TextFieldEditing, TypingKeepsTheCaretLineInView) {
    field->setMultiline(true);
    field->setHeight(40); // two lines
    for (int i = 0; i < 6; ++i) {
        driver.type("x");
        driver.key(Keys::ENTER, 13);
    }
    // Six breaks make seven lines, the last one empty and holding the caret.
    EXPECT_EQ(field->numLines(), 7);
    EXPECT_EQ(field->bottomScrollV(), 7);
    press(Keys::UP);
    press(Keys::UP);
    press(Keys::UP);
    EXPECT_EQ(field->scrollV(), 4);
}

TEST_F(TextFieldEditing, APressPlacesTheCaretAndADragSelects) {
    field->setText("hello world");
    // Clearing the focus first shows that the press itself brings it back.
    driver.stage().setFocus(nullptr);
    driver.click(12, 20); // left of the first letter
    EXPECT_EQ(driver.stage().focus(), field);
    EXPECT_EQ(field->caretIndex(), 0);
    // The box spans x from 10 to 210, so this point is right of the text but still inside the
    // field.
    driver.click(205, 20); // beyond the end
    EXPECT_EQ(field->caretIndex(), 11);
    driver.drag(12, 20, 205, 20);
    EXPECT_EQ(field->selectionBeginIndex(), 0);
    EXPECT_EQ(field->selectionEndIndex(), 11);
    // After the release, moves no longer select.
    driver.pointerMove(12, 20);
    EXPECT_EQ(field->selectionEndIndex(), 11);
}

TEST_F(TextFieldEditing, TheWheelScrollsAMultiLineField) {
    // Word wrap alone is enough here: multiline stays off, and breaks set by code still make
    // lines.
    field->setWordWrap(true);
    field->setHeight(40);
    field->setText("1\n2\n3\n4\n5\n6\n7\n8");
    // Two of the eight lines fit, so the last top line is 7. The wheel then moves one line per
    // unit, negative going down: 1 to 4, back to 3, and -30 stops at 7.
    EXPECT_EQ(field->maxScrollV(), 7);
    driver.wheel(50, 20, -3);
    EXPECT_EQ(field->scrollV(), 4);
    driver.wheel(50, 20, 1);
    EXPECT_EQ(field->scrollV(), 3);
    driver.wheel(50, 20, -30);
    EXPECT_EQ(field->scrollV(), 7);
}

TEST_F(TextFieldEditing, TheCaretBlinksOnlyWhileFocused) {
    EXPECT_TRUE(field->caretShown());
    // Drops the changes made so far, so needsPaint below answers for the blink alone.
    driver.stage().clearChanged();
    driver.advance(499);
    EXPECT_FALSE(driver.stage().needsPaint()); // nothing to draw between toggles
    driver.advance(1);
    EXPECT_FALSE(field->caretShown());
    EXPECT_TRUE(driver.stage().needsPaint());
    driver.advance(500);
    EXPECT_TRUE(field->caretShown());
    // Typing shows it at once.
    driver.advance(500);
    driver.type("a");
    EXPECT_TRUE(field->caretShown());

    driver.stage().setFocus(nullptr);
    EXPECT_FALSE(field->caretShown());
    // Losing the focus hides the caret, which is a change of its own, so it is cleared before
    // checking that no blink follows.
    driver.stage().clearChanged();
    driver.advance(5000);
    EXPECT_FALSE(driver.stage().needsPaint());
}

TEST_F(TextFieldEditing, AFieldThatLeavesTheStageGivesUpTheFocus) {
    // The fixture still holds the field, so it can be asked for its state after the stage lets go.
    driver.stage().removeChild(field);
    EXPECT_EQ(driver.stage().focus(), nullptr);
    EXPECT_FALSE(field->caretShown());
}
