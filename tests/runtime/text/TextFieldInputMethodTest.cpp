/*
 * Sends input-method events to a text field and checks how composed text, the preedit, turns into
 * field text. The fixture focuses one field and counts change events, and two helpers wrap the
 * driver's call for a plain preedit and a plain commit. The preedit stays out of text() until a
 * commit, a key, a press or a change of focus settles it, while setText drops it. Other tests
 * cover its drawing, the character limit, which field receives text, and the state reported back
 * to the input method.
 */
#include "runtime/display/Stage.h"
#include "runtime/input/InputDispatcher.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/input/TextInput.h"
#include "runtime/testing/TestDriver.h"
#include "runtime/text/TextField.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace rt;

namespace {

class TextFieldInputMethod : public ::testing::Test {
protected:
    TextFieldInputMethod() {
        field->setType(TextFieldType::Input);
        field->setDefaultTextFormat({.font = "Arial", .size = 12, .color = 0x000000});
        field->setPosition(10, 10);
        field->setWidth(200);
        field->setHeight(40);
        driver.stage().addChild(field);
        driver.stage().setFocus(field);
        field->addEventListener(TextFieldEvents::CHANGE, ListenerId{this, "change"}, [this](Event&) { ++changes; });
    }
    // The caret counts from the start of the preedit: compose("cd", 1) puts it between c and d.
    void compose(const std::string& preedit, int caret = -1) { driver.inputMethod({.preedit = preedit, .preeditCaret = caret}); }
    // The event carries no preedit, so a composition in progress ends with it.
    void commit(const std::string& text) { driver.inputMethod({.commit = text}); }

    TestDriver driver{400, 200};
    std::shared_ptr<TextField> field = std::make_shared<TextField>();
    int changes = 0;
};

} // namespace

TEST_F(TextFieldInputMethod, APreeditShowsAtTheCaretUntilItCommits) {
    driver.type("ab");
    driver.key(Keys::LEFT);
    // Typing ab counted two changes; from here the count covers the composition alone.
    changes = 0;
    compose("e");
    // A new preedit replaces the one before it, so é stands alone and not behind an e.
    compose("é");
    EXPECT_EQ(field->text(), "ab"); // composing is not yet text
    EXPECT_EQ(field->preedit(), "é");
    // The index refers to text(), so the preedit does not move it.
    EXPECT_EQ(field->caretIndex(), 1);
    EXPECT_EQ(changes, 0);
    commit("é");
    EXPECT_EQ(field->text(), "aéb");
    EXPECT_EQ(field->preedit(), "");
    EXPECT_EQ(field->caretIndex(), 2);
    EXPECT_EQ(changes, 1);

    // A syllable at a time, then the characters chosen for it.
    field->setText("");
    compose("ni");
    compose("nihao");
    // One event can do both: 你好 replaces the preedit nihao and becomes text, then ma starts the
    // next composition behind it.
    driver.inputMethod({.commit = "你好", .preedit = "ma"});
    EXPECT_EQ(field->text(), "你好");
    EXPECT_EQ(field->preedit(), "ma");
    commit("吗");
    EXPECT_EQ(field->text(), "你好吗");
    EXPECT_EQ(field->caretIndex(), 3);
}

TEST_F(TextFieldInputMethod, ThePreeditIsDrawnUnderlinedWithTheCaretInIt) {
    field->setText("ab");
    field->setSelection(2, 2);
    compose("cd", 1);
    const QImage composing = driver.render();
    EXPECT_TRUE(field->caretShown());

    // The same picture: the text itself, underlined where the preedit is.
    TestDriver other{400, 200, false};
    auto same = std::make_shared<TextField>();
    same->setType(TextFieldType::Input);
    same->setDefaultTextFormat({.font = "Arial", .size = 12, .color = 0x000000});
    same->setPosition(10, 10);
    same->setWidth(200);
    same->setHeight(40);
    same->setText("abcd");
    // The preedit cd would occupy 2 to 4 once it were text, and a caret 1 into it is index 3.
    same->setTextFormat({.underline = true}, 2, 4);
    other.stage().addChild(same);
    other.stage().setFocus(same);
    same->setSelection(3, 3);
    EXPECT_TRUE(composing == other.render());

    // Without the underline the pictures must differ, which shows that the match above did depend
    // on it.
    same->setTextFormat({.underline = false}, 2, 4);
    EXPECT_FALSE(composing == other.render());
}

TEST_F(TextFieldInputMethod, CommitsReplaceTheSelectionOrTheRangeTheyName) {
    // Each row sets a text and a selection, sends one event and names the outcome. replaceFrom
    // counts from the caret: in helo with the caret at 4, -4 and a length of 4 cover the whole
    // word. In abc with the caret at 1, -5 and 20 name -4 to 16, which is clamped to 0 to 3.
    struct Case {
        const char* name;
        const char* text;
        int selBegin, selEnd;
        InputMethodText in;
        // In a single-line field breaks are dropped, not turned into spaces, so a\nb\r\nc gives
        // abc.
        const char* expected;
        int caret;
        // A preedit is no change in itself, but removing the selection to make room for it is one.
        int changes;
    } cases[] = {
        {"over the selection", "hello world", 0, 5, {.commit = "Ünï"}, "Ünï world", 3, 1},
        {"a preedit removes the selection", "hello world", 0, 6, {.preedit = "x"}, "world", 0, 1},
        {"a correction before the caret", "helo", 4, 4, {.commit = "hello", .replaceFrom = -4, .replaceLength = 4},
         "hello", 5, 1},
        {"a deletion by replacement", "abc", 3, 3, {.replaceFrom = -1, .replaceLength = 1}, "ab", 2, 1},
        {"a range past the ends is clamped", "abc", 1, 1, {.commit = "X", .replaceFrom = -5, .replaceLength = 20}, "X", 1,
         1},
        {"nothing at all changes nothing", "abc", 1, 2, {}, "abc", 2, 0},
        {"line breaks stay out of a single line", "", 0, 0, {.commit = "a\nb\r\nc"}, "abc", 3, 1},
    };
    for (const auto& c : cases) {
        field->setText(c.text);
        field->setSelection(c.selBegin, c.selEnd);
        // The count carries over from the row before, so it is reset just ahead of the event.
        changes = 0;
        driver.inputMethod(c.in);
        EXPECT_EQ(field->text(), c.expected) << c.name;
        EXPECT_EQ(field->caretIndex(), c.caret) << c.name;
        EXPECT_EQ(changes, c.changes) << c.name;
        field->setText(""); // drops any preedit the case left
    }
}

TEST_F(TextFieldInputMethod, ACommitRespectsMaxChars) {
    field->setMaxChars(4);
    driver.type("ab");
    compose("かな");
    // ab leaves room for two of the four characters, so the commit is cut short and not refused as
    // a whole.
    commit("かなカナ");
    EXPECT_EQ(field->text(), "abかな");
    commit("x");
    EXPECT_EQ(field->text(), "abかな");
    // A character outside the BMP is never split.
    field->setText("abc");
    field->setSelection(3, 3);
    field->setMaxChars(5);
    // Three characters are in and the limit is 5. The d takes one place and the emoji needs two
    // UTF-16 units where one is left, so it is left out entirely.
    commit("d😀");
    EXPECT_EQ(field->text(), "abcd");
}

TEST_F(TextFieldInputMethod, TheCompositionEndsAsTextWhenTheUserMovesOnAndIsDroppedWhenCodeSetsText) {
    auto otherField = std::make_shared<TextField>();
    otherField->setType(TextFieldType::Input);
    otherField->setPosition(10, 100);
    driver.stage().addChild(otherField);

    compose("ça");
    // Moving the focus away settles the composition into the old field and counts as a change
    // there.
    driver.stage().setFocus(otherField);
    EXPECT_EQ(field->text(), "ça");
    EXPECT_EQ(field->preedit(), "");
    EXPECT_EQ(changes, 1);

    driver.stage().setFocus(field);
    field->setSelection(0, 0);
    compose("x");
    // The x is settled first, which puts the caret at 1, and then the key does its own work and
    // moves it to 2.
    driver.key(Keys::RIGHT); // a key the input method let through
    EXPECT_EQ(field->text(), "xça");
    EXPECT_EQ(field->caretIndex(), 2);

    compose("y");
    // The y goes in at 2 before the press is handled, so the caret is placed in xçya and lands at
    // 0.
    driver.click(12, 20); // a press places the caret in the committed text
    EXPECT_EQ(field->text(), "xçya");
    EXPECT_EQ(field->caretIndex(), 0);

    compose("z");
    field->setText("new");
    EXPECT_EQ(field->preedit(), "");
    EXPECT_EQ(field->text(), "new");
}

TEST_F(TextFieldInputMethod, OnlyAFocusedInputFieldTakesText) {
    // The cast gives the address of the TextInput base within the field, which may differ from
    // that of the field itself.
    EXPECT_EQ(driver.input().textInput().get(), static_cast<TextInput*>(field.get()));
    // The field keeps the focus here, so its type alone decides; further down the type is right
    // again and the focus is missing.
    field->setType(TextFieldType::Dynamic);
    EXPECT_EQ(driver.input().textInput(), nullptr);
    commit("a");
    EXPECT_EQ(field->text(), "");
    field->setType(TextFieldType::Input);
    driver.stage().setFocus(nullptr);
    EXPECT_EQ(driver.input().textInput(), nullptr);
    commit("a");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(changes, 0);
}

TEST_F(TextFieldInputMethod, TheInputMethodKnowsTheCaretButNotAPassword) {
    field->setText("abc");
    // The anchor is the end where the selection began and the cursor the end that moves, here 1
    // and 3.
    field->setSelection(1, 3);
    TextInputState s = field->textInputState();
    EXPECT_FALSE(s.hidden);
    EXPECT_FALSE(s.composing);
    EXPECT_EQ(s.surrounding, "abc");
    EXPECT_EQ(s.anchor, 1);
    EXPECT_EQ(s.cursor, 3);
    // The caret in stage coordinates, inside the field's box.
    EXPECT_GT(s.caret.x, 10 + TextField::GUTTER);
    EXPECT_LT(s.caret.x, 10 + 200);
    EXPECT_GE(s.caret.y, 10);
    EXPECT_GT(s.caret.height, 10);
    EXPECT_LE(s.caret.bottom(), 10 + 40);

    // Moving the field moves the caret; composing moves it along the preedit.
    field->setX(110);
    field->setSelection(3, 3);
    const double atEnd = field->textInputState().caret.x;
    EXPECT_NEAR(atEnd, s.caret.x + 100, 0.01);
    compose("mm");
    EXPECT_TRUE(field->textInputState().composing);
    EXPECT_GT(field->textInputState().caret.x, atEnd + 5);

    field->setDisplayAsPassword(true);
    s = field->textInputState();
    EXPECT_TRUE(s.hidden);
    // A password field hands the input method no surrounding text, though it still holds abc.
    EXPECT_EQ(s.surrounding, "");
}
