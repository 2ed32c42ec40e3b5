/*
 * Sends input method, key and query events to a HostWindow and checks the text field that has the
 * stage's focus. Text arrives either as the commit and preedit strings of an input method or as
 * key events carrying text. The window also answers the input method's questions about the focused
 * field. A test has to give the field the focus before typing reaches it, and the clipboard is
 * shared by the whole process, so the fixture empties it first.
 */
#include "runtime/display/Stage.h"
#include "runtime/host/HostWindow.h"
#include "runtime/input/TextInput.h"
#include "runtime/testing/TestDriver.h"
#include "runtime/text/TextField.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QKeySequence>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace rt;

namespace {

// Text typed into the real window: input method events, editing keys and
// the questions the input method asks.
class HostWindowTextInput : public ::testing::Test {
protected:
    HostWindowTextInput() {
        field->setType(TextFieldType::Input);
        field->setDefaultTextFormat({.font = "Arial", .size = 12});
        // With its size below, the field covers 20 to 170 across and 10 to 35 down, the rectangle
        // the caret checks use.
        field->setPosition(20, 10);
        field->setWidth(150);
        field->setHeight(25);
        stage->addChild(field);
        window.resize(200, 120);
        window.setStage(stage);
        QGuiApplication::clipboard()->setText("");
    }
    void send(QEvent& e) { QCoreApplication::sendEvent(&window, &e); }
    // A preedit alone shows text still being composed; a commit with an empty preedit enters text
    // and ends the composition.
    void inputMethod(const QString& commit, const QString& preedit = {}) {
        QInputMethodEvent e(preedit, {});
        e.setCommitString(commit);
        send(e);
    }
    // Command keys are pressed without text, so they have to be recognised by key and modifiers
    // alone.
    void press(QKeyCombination k, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, k.key(), k.keyboardModifiers(), text);
        send(down);
        QKeyEvent up(QEvent::KeyRelease, k.key(), k.keyboardModifiers(), text);
        send(up);
    }
    // The answer travels back in the event itself: the window fills in the value for the question
    // while the event is being sent.
    QVariant ask(Qt::InputMethodQuery q) {
        QInputMethodQueryEvent e(q);
        send(e);
        return e.value(q);
    }

    TestDriver driver;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<TextField> field = std::make_shared<TextField>();
    HostWindow window;
};

} // namespace

TEST_F(HostWindowTextInput, InputMethodEventsComposeAndCommitInTheFocusedField) {
    inputMethod("lost"); // nothing takes text yet
    stage->setFocus(field);
    inputMethod({}, "e");
    EXPECT_EQ(field->preedit(), "e");
    // The commit takes the place of the composed e, so the field does not end up with both.
    inputMethod(QString::fromUtf8("é"));
    inputMethod({}, "ka");
    inputMethod(QString::fromUtf8("か"));
    EXPECT_EQ(field->text(), "éか");
    EXPECT_EQ(field->preedit(), "");

    // A correction the input method makes before the caret.
    QInputMethodEvent fix;
    // Starting two before the caret with a length of two covers both characters of éか, so only ab
    // is left.
    fix.setCommitString(QString::fromUtf8("ab"), -2, 2);
    send(fix);
    EXPECT_EQ(field->text(), "ab");

    // The caret the input method asks to show inside its preedit.
    QInputMethodEvent withCaret("xyz", {{QInputMethodEvent::Cursor, 1, 1, {}}});
    send(withCaret);
    const double inside = field->textInputState().caret.x;
    // Without a Cursor attribute the caret stands at the end of the preedit, further right than
    // the place after x asked for above.
    QInputMethodEvent atEnd("xyz", {});
    send(atEnd);
    EXPECT_LT(inside, field->textInputState().caret.x);
}

TEST_F(HostWindowTextInput, TheInputMethodIsOnlyEnabledForAFieldAndLearnsNoPassword) {
    EXPECT_FALSE(ask(Qt::ImEnabled).toBool());
    stage->setFocus(field);
    EXPECT_TRUE(ask(Qt::ImEnabled).toBool());
    field->setText("abc");
    // Selects bc with the anchor at 1 and the caret at 3, which the answers below must keep apart.
    field->setSelection(1, 3);
    EXPECT_EQ(ask(Qt::ImSurroundingText).toString(), "abc");
    EXPECT_EQ(ask(Qt::ImCursorPosition).toInt(), 3);
    EXPECT_EQ(ask(Qt::ImAnchorPosition).toInt(), 1);
    EXPECT_EQ(ask(Qt::ImCurrentSelection).toString(), "bc");
    EXPECT_EQ(ask(Qt::ImHints).toInt(), int(Qt::ImhNone));
    // The caret in window coordinates, inside the field.
    const QRectF caret = ask(Qt::ImCursorRectangle).toRectF();
    EXPECT_TRUE(QRectF(20, 10, 150, 25).contains(caret)) << caret.x() << "," << caret.y();

    field->setDisplayAsPassword(true);
    const int hints = ask(Qt::ImHints).toInt();
    for (Qt::InputMethodHint h : {Qt::ImhHiddenText, Qt::ImhSensitiveData, Qt::ImhNoPredictiveText})
        EXPECT_TRUE(hints & h) << h;
    // The test has changed neither text nor selection since the answers abc and bc, so the
    // password display alone must empty them.
    EXPECT_EQ(ask(Qt::ImSurroundingText).toString(), "");
    EXPECT_EQ(ask(Qt::ImCurrentSelection).toString(), "");

    // A field that no longer takes typing turns the input method off, though the test does not
    // move the focus.
    field->setType(TextFieldType::Dynamic);
    EXPECT_FALSE(ask(Qt::ImEnabled).toBool());
}

TEST_F(HostWindowTextInput, TypedAccentsAndTheClipboardKeysWorkThroughTheWindow) {
    stage->setFocus(field);
    // Without an input method, accents come as key events with text.
    press(Qt::Key_C, "c");
    press(Qt::Key_A, "a");
    press(Qt::Key_F, "f");
    press(Qt::Key_Eacute, QString::fromUtf8("é"));
    EXPECT_EQ(field->text(), "café");
    press(Qt::ControlModifier | Qt::Key_A);
    press(Qt::ControlModifier | Qt::Key_C);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "café");
    // End drops the selection, so the paste adds to the text; over a selection it would replace it
    // and leave a single café.
    press(Qt::Key_End);
    press(Qt::ControlModifier | Qt::Key_V);
    EXPECT_EQ(field->text(), "cafécafé");
    press(Qt::ControlModifier | Qt::Key_A);
    press(Qt::ControlModifier | Qt::Key_X);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "cafécafé");
}

TEST_F(HostWindowTextInput, EveryPasteKeyOfThePlatformPastes) {
    stage->setFocus(field);
    const auto bindings = QKeySequence::keyBindings(QKeySequence::Paste);
    // With no bindings the loop would pass without having tested anything.
    ASSERT_FALSE(bindings.isEmpty());
    QGuiApplication::clipboard()->setText("p");
    for (const QKeySequence& seq : bindings) {
        // Emptied each round, so the p can only come from the key being tried.
        field->setText("");
        press(seq[0]);
        EXPECT_EQ(field->text(), "p") << seq.toString().toStdString();
    }
    for (const QKeySequence& seq : QKeySequence::keyBindings(QKeySequence::Cut)) {
        field->setText("cut me");
        field->selectAll();
        // Cleared so that the text found afterwards comes from this cut and not from the round
        // before.
        QGuiApplication::clipboard()->setText("");
        press(seq[0]);
        EXPECT_EQ(field->text(), "") << seq.toString().toStdString();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "cut me") << seq.toString().toStdString();
    }
}

TEST_F(HostWindowTextInput, TheInputMethodHearsOfTheFocusAndTheCaret) {
    window.show();
    window.requestActivate();
    // Qt's input method follows the focus object, so without the focus there is nothing to observe
    // and the test is skipped.
    if (!driver.waitUntil([&] { return QGuiApplication::focusObject() == &window; }, 2000))
        GTEST_SKIP() << "the platform gives the window no focus";
    auto* im = QGuiApplication::inputMethod();
    std::vector<QRectF> told;
    auto connection = QObject::connect(im, &QInputMethod::cursorRectangleChanged,
                                       [&] { told.push_back(im->cursorRectangle()); });
    stage->setFocus(field); // by code, between frames
    // Focus set by code has no input event behind it; the input method must have heard of it,
    // exactly once, by the end of this frame.
    driver.runFrame();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(QRectF(20, 10, 150, 25).contains(told.back())) << told.back().x() << "," << told.back().y();
    inputMethod("mmm");
    // The committed letters move the caret right, and this is reported once more without another
    // frame being run.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_GT(told.back().x(), told.front().x() + 5);
    // The input method object outlives the test, while the connected function holds the test's
    // locals by reference.
    QObject::disconnect(connection);
}
