/*
 * Checks cut, copy, paste and select-all in text fields, driven by Ctrl key presses. The keys act
 * on the field that has the focus, and text passes between fields by way of the application's
 * clipboard. The fixture starts its tests with the first field focused and the clipboard holding
 * "before", so a copy or cut that must do nothing leaves that word in place. One counter adds up
 * the CHANGE events of both fields.
 */
#include "runtime/display/Stage.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/testing/TestDriver.h"
#include "runtime/text/TextField.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace rt;

namespace {

constexpr Modifiers kCtrl{.ctrl = true};

class TextFieldClipboard : public ::testing::Test {
protected:
    TextFieldClipboard() {
        for (auto* f : {&one, &two}) {
            *f = std::make_shared<TextField>();
            (*f)->setType(TextFieldType::Input);
            (*f)->setDefaultTextFormat({.font = "Arial", .size = 12});
            (*f)->setWidth(200);
            (*f)->setHeight(40);
            (*f)->addEventListener(TextFieldEvents::CHANGE, ListenerId{this, "change"}, [this](Event&) { ++changes; });
            driver.stage().addChild(*f);
        }
        two->setY(100);
        driver.stage().setFocus(one);
        clipboard()->setText("before");
    }
    static QClipboard* clipboard() { return QGuiApplication::clipboard(); }
    static std::string clipped() { return clipboard()->text().toStdString(); }
    // letter must be an upper-case ASCII letter: it serves as the key code as it stands, and the
    // sum makes the lower-case character, so 'C' is sent with 'c'.
    void ctrl(char letter) { driver.key(letter, static_cast<char32_t>(letter - 'A' + 'a'), kCtrl); }

    TestDriver driver{400, 300};
    std::shared_ptr<TextField> one, two;
    int changes = 0;
};

} // namespace

TEST_F(TextFieldClipboard, CopyAndPasteCarryTextFromOneFieldToAnother) {
    driver.type("café");
    ctrl('A');
    EXPECT_EQ(one->selectionBeginIndex(), 0);
    // Indices count characters and not UTF-8 bytes: "café" takes 5 bytes but ends at 4.
    EXPECT_EQ(one->selectionEndIndex(), 4);
    ctrl('C');
    EXPECT_EQ(clipped(), "café");
    EXPECT_EQ(one->text(), "café");
    driver.stage().setFocus(two);
    driver.type("à ");
    ctrl('V');
    ctrl('V');
    EXPECT_EQ(two->text(), "à cafécafé");
    EXPECT_EQ(two->caretIndex(), 10);

    // Cut takes the selection out; a paste over a selection replaces it.
    two->setSelection(0, 2);
    ctrl('X');
    EXPECT_EQ(clipped(), "à ");
    EXPECT_EQ(two->text(), "cafécafé");
    // The range 4 to 8 is the second "café", which the two characters cut before now replace.
    two->setSelection(4, 8);
    ctrl('V');
    EXPECT_EQ(two->text(), "caféà ");
    EXPECT_EQ(changes, 4 + 2 + 2 + 2); // typed, pasted twice, cut, pasted
}

TEST_F(TextFieldClipboard, NothingSelectedCopiesNothing) {
    driver.type("abc");
    ctrl('C');
    ctrl('X');
    EXPECT_EQ(clipped(), "before");
    EXPECT_EQ(one->text(), "abc");
}

TEST_F(TextFieldClipboard, APasswordNeverReachesTheClipboard) {
    one->setDisplayAsPassword(true);
    driver.type("secret");
    ctrl('A');
    ctrl('C');
    EXPECT_EQ(clipped(), "before");
    ctrl('X');
    EXPECT_EQ(clipped(), "before");
    EXPECT_EQ(one->text(), "secret"); // and cutting does not lose it
    // Pasting into a password field works as anywhere.
    ctrl('V');
    // The whole of "secret" is still selected after the refused cut, so the paste replaces it.
    EXPECT_EQ(one->text(), "before");
}

TEST_F(TextFieldClipboard, LineBreaksGoOutAsTheSystemsAndComeInAsTheFields) {
    one->setMultiline(true);
    one->setText("a\nb");
    one->selectAll();
    ctrl('C');
    EXPECT_EQ(clipped(), "a\nb");
}

TEST_F(TextFieldClipboard, PasteTakesWhatTheFieldAllows) {
    // Room is maxChars less what stays once the selection is removed, and a limit of 0 means no
    // limit. For "xyz" with 1 to 3 selected and a limit of 5, x stays, 4 places are free, and
    // "abcdef" gives "xabcd". When nothing can be pasted, the selected text is kept and no CHANGE
    // is sent.
    struct Case {
        const char* name;
        // The third row splits its literal between \x01 and c, since a hex escape takes in all hex
        // digits that follow and c is one.
        const char* clip;
        bool multiline;
        int maxChars;
        const char* before;
        int selBegin, selEnd;
        const char* expected;
        int changes;
    } cases[] = {
        {"single line drops line breaks", "one\r\ntwo\nthree\rfour", false, 0, "", 0, 0, "onetwothreefour", 1},
        {"multiline keeps them as its own", "one\r\ntwo\nthree", true, 0, "", 0, 0, "one\rtwo\rthree", 1},
        {"other control characters stay out", "a\tb\x01" "c\x7f", false, 0, "", 0, 0, "abc", 1},
        {"only as much as maxChars leaves room for", "abcdef", false, 5, "xy", 2, 2, "xyabc", 1},
        {"a replaced selection makes room", "abcdef", false, 5, "xyz", 1, 3, "xabcd", 1},
        {"a full field takes nothing", "abc", false, 3, "xyz", 3, 3, "xyz", 0},
        {"a surrogate pair is not split", "a😀", false, 3, "xy", 2, 2, "xya", 1},
        {"only line breaks paste nothing", "\r\n", false, 0, "xy", 0, 2, "xy", 0},
        {"an empty clipboard pastes nothing", "", false, 0, "xy", 0, 2, "xy", 0},
    };
    for (const auto& c : cases) {
        one->setMultiline(c.multiline);
        one->setMaxChars(c.maxChars);
        one->setText(c.before);
        one->setSelection(c.selBegin, c.selEnd);
        clipboard()->setText(QString::fromUtf8(c.clip));
        // Cleared after the field is set up, so that the paste alone is counted.
        changes = 0;
        ctrl('V');
        EXPECT_EQ(one->text(), c.expected) << c.name;
        EXPECT_EQ(changes, c.changes) << c.name;
    }
}

TEST_F(TextFieldClipboard, OnlyTheFocusedInputFieldTakesTheCommands) {
    one->setText("abc");
    one->selectAll();
    one->setType(TextFieldType::Dynamic);
    ctrl('C');
    ctrl('V');
    EXPECT_EQ(clipped(), "before");
    EXPECT_EQ(one->text(), "abc");
    driver.stage().setFocus(nullptr);
    one->setType(TextFieldType::Input);
    ctrl('V');
    EXPECT_EQ(one->text(), "abc");
}
