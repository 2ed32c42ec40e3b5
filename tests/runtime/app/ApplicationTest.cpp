/*
 * Checks the application object's quit, activation and key notices through a test driver, then the
 * mapping of Qt keys, input method events and wheel steps to the runtime's own values. The fixture
 * works on the one shared Application instance, so whatever a test registers there has to be
 * undone when it ends. Tests that wait let the driver run the event loop, in which timers fire and
 * a delayed quit goes through. The mapping tests need no fixture and call the QtInput functions
 * directly, mostly over tables of cases.
 */
#include "runtime/app/Application.h"
#include "runtime/host/QtInput.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/input/TextInput.h"
#include "runtime/testing/TestDriver.h"

#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>

using namespace rt;

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    // The Application instance outlives the fixture. Listeners and busy checks hold locals of the
    // finished test by reference, and a check left behind would hold up the quits of later tests.
    // The bound is set back because one test shortens it.
    ~ApplicationTest() override {
        app.removeListenersOf(this);
        for (auto id : busy) app.removeBusyCheck(id);
        app.setQuitWaitBound(3000);
    }
    // The type also serves as the listener's key, so each type is counted by its own listener. The
    // counter is held by reference and must outlive the last event of that type.
    void count(const char* type, int& n) {
        app.addEventListener(type, ListenerId{this, type}, [&n](Event&) { ++n; });
    }
    TestDriver driver;
    Application& app = Application::instance();
    // Checks added by a test go in here, or the destructor cannot remove them.
    std::vector<Application::BusyId> busy;
};

} // namespace

TEST_F(ApplicationTest, QuitAnnouncesExitingOnceAndTheDriverSeesIt) {
    int exiting = 0;
    count(ApplicationEvents::EXITING, exiting);
    bool seenBeforeLeaving = false;
    // Reads the driver's flag from inside the notice, where it must still be false: listeners get
    // their turn before the quit is requested.
    app.addEventListener(ApplicationEvents::EXITING, ListenerId{this, "order"},
                         [&](Event&) { seenBeforeLeaving = !driver.quitRequested(); });
    app.quit();
    // A repeated quit neither announces nor requests anything again.
    app.quit();
    EXPECT_EQ(exiting, 1);
    EXPECT_TRUE(seenBeforeLeaving);
    EXPECT_EQ(driver.quitCount(), 1);
    EXPECT_TRUE(app.quitRequested());
}

TEST_F(ApplicationTest, QuitWaitsForWorkInFlight) {
    bool working = true;
    busy.push_back(app.addBusyCheck([&] { return working; }));
    // The check reports work until this timer clears it, about 60 ms into the wait. The limit of
    // 50 below leaves room for a timer that fires slightly early.
    QTimer::singleShot(60, [&] { working = false; });
    QElapsedTimer elapsed;
    elapsed.start();
    app.quit();
    // With work in flight quit() returns without having quit; the rest happens in the event loop.
    EXPECT_FALSE(driver.quitRequested());
    ASSERT_TRUE(driver.waitUntil([&] { return driver.quitRequested(); }, 2000));
    EXPECT_GE(elapsed.elapsed(), 50);
}

TEST_F(ApplicationTest, QuitGivesUpWaitingAfterTheBound) {
    // This check never clears, so only the bound can end the wait.
    busy.push_back(app.addBusyCheck([] { return true; }));
    app.setQuitWaitBound(100);
    QElapsedTimer elapsed;
    elapsed.start();
    app.quit();
    ASSERT_TRUE(driver.waitUntil([&] { return driver.quitRequested(); }, 2000));
    EXPECT_GE(elapsed.elapsed(), 90);
    // Well under the 3000 that the destructor sets, so it is the shortened bound of 100 that took
    // effect.
    EXPECT_LT(elapsed.elapsed(), 1500);
}

TEST_F(ApplicationTest, ActivationNoticesAnnounceChangesOnly) {
    int activate = 0, deactivate = 0;
    count(ApplicationEvents::ACTIVATE, activate);
    count(ApplicationEvents::DEACTIVATE, deactivate);
    // The five calls change the state three times, to inactive, active and inactive again. The
    // repeats are swallowed, which leaves one activate and two deactivates.
    driver.raiseDeactivate();
    driver.raiseDeactivate(); // minimised after losing the focus
    driver.raiseActivate();
    driver.raiseActivate();
    driver.raiseDeactivate();
    EXPECT_EQ(activate, 1);
    EXPECT_EQ(deactivate, 2);
    int exiting = 0;
    count(ApplicationEvents::EXITING, exiting);
    // An exiting notice raised from outside reaches the listeners but does not request a quit by
    // itself.
    driver.raiseExiting();
    EXPECT_EQ(exiting, 1);
    EXPECT_FALSE(driver.quitRequested());
}

TEST_F(ApplicationTest, BackKeyReachesTheApplication) {
    std::vector<int> codes;
    app.addEventListener(KeyboardEvent::KEY_DOWN, ListenerId{this, "k"},
                         [&](Event& e) { codes.push_back(e.as<KeyboardEvent>()->keyCode); });
    driver.pressBack();
    // Escape arrives at the same listener with its own code, so a handler can tell it from the
    // back key.
    driver.key(Keys::ESCAPE, 27);
    EXPECT_EQ(codes, (std::vector<int>{Keys::BACK, Keys::ESCAPE}));
}

TEST(QtInputMapping, OnlyTheDeviceBackKeyIsBack) {
    // Return and Enter share one code, letters and digits give their character, and Forward, which
    // has no counterpart, gives 0. Backspace and Escape must stay distinct from Back.
    struct Case {
        int qtKey;
        int code;
    } cases[] = {
        {Qt::Key_Back, Keys::BACK},         {Qt::Key_Escape, Keys::ESCAPE}, {Qt::Key_Backspace, Keys::BACKSPACE},
        {Qt::Key_Return, Keys::ENTER},      {Qt::Key_Enter, Keys::ENTER},   {Qt::Key_Delete, Keys::DELETE},
        {Qt::Key_Left, Keys::LEFT},         {Qt::Key_Down, Keys::DOWN},     {Qt::Key_Tab, Keys::TAB},
        {Qt::Key_M, 'M'},                   {Qt::Key_7, '7'},               {Qt::Key_F5, 116},
        {Qt::Key_Home, Keys::HOME},         {Qt::Key_Forward, 0},           {Qt::Key_F1, Keys::F1},
        {Qt::Key_F12, Keys::F12},           {Qt::Key_PageUp, Keys::PAGE_UP}, {Qt::Key_PageDown, Keys::PAGE_DOWN},
        {Qt::Key_Insert, Keys::INSERT},     {Qt::Key_Space, Keys::SPACE},   {Qt::Key_Shift, Keys::SHIFT},
        {Qt::Key_Control, Keys::CONTROL},   {Qt::Key_Alt, Keys::ALT},
    };
    for (const auto& c : cases) EXPECT_EQ(QtInput::keyCode(c.qtKey), c.code) << std::hex << c.qtKey;
}

TEST(QtInputMapping, CharacterWithoutControl) {
    // With Control held, the event's text for M is the control character 13, so the letter has to
    // come from the key and its case from Shift: m without, M with. Without Control the text
    // counts, which keeps é, leaves Return at 13 and gives 0 for the empty text of an arrow key.
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        char32_t expected;
    } cases[] = {
        {Qt::Key_M, Qt::ControlModifier, QString(QChar(13)), U'm'},
        {Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(13)), U'M'},
        {Qt::Key_M, Qt::NoModifier, "m", U'm'},
        {Qt::Key_M, Qt::ShiftModifier, "M", U'M'},
        {Qt::Key_Return, Qt::NoModifier, "\r", 13},
        {Qt::Key_Left, Qt::NoModifier, "", 0},
        {Qt::Key_E, Qt::NoModifier, QString::fromUtf8("é"), U'é'},
    };
    for (const auto& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.text);
        EXPECT_EQ(QtInput::charCode(e), c.expected) << c.key;
    }
    Modifiers m = QtInput::modifiers(Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(m.ctrl);
    EXPECT_TRUE(m.alt);
    EXPECT_FALSE(m.shift);
}

TEST(QtInputMapping, EditingKeysAreThePlatformsOwn) {
    // The letter alone, or with Shift only, is typing and must give no command; so must a Control
    // combination that is not an editing key.
    struct Case {
        QKeyCombination key;
        EditCommand command;
    } cases[] = {
        {Qt::ControlModifier | Qt::Key_X, EditCommand::Cut},   {Qt::ControlModifier | Qt::Key_C, EditCommand::Copy},
        {Qt::ControlModifier | Qt::Key_V, EditCommand::Paste}, {Qt::ControlModifier | Qt::Key_A, EditCommand::SelectAll},
        {Qt::ControlModifier | Qt::Key_M, EditCommand::None},  {QKeyCombination(Qt::Key_V), EditCommand::None},
        {Qt::ShiftModifier | Qt::Key_V, EditCommand::None},
    };
    for (const auto& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(QtInput::editCommand(e), c.command) << QKeySequence(c.key).toString().toStdString();
    }
    // Whatever else the platform binds counts the same.
    for (auto [standard, command] : {std::pair{QKeySequence::Cut, EditCommand::Cut},
                                     std::pair{QKeySequence::Copy, EditCommand::Copy},
                                     std::pair{QKeySequence::Paste, EditCommand::Paste}})
        for (const QKeySequence& seq : QKeySequence::keyBindings(standard)) {
            // The bindings come from Qt for the platform the test runs on, so the cases differ
            // between systems. Only the first combination of a sequence is sent.
            QKeyEvent e(QEvent::KeyPress, seq[0].key(), seq[0].keyboardModifiers());
            EXPECT_EQ(QtInput::editCommand(e), command) << seq.toString().toStdString();
        }
}

TEST(QtInputMapping, InputMethodEventsKeepTheirCaretAndReplacement) {
    QInputMethodEvent e(QString::fromUtf8("にほ"), {{QInputMethodEvent::Cursor, 1, 1, {}}});
    // The commit replaces one character, starting one before the caret; both numbers must come
    // through unchanged.
    e.setCommitString(QString::fromUtf8("日本"), -1, 1);
    const InputMethodText t = QtInput::inputMethodText(e);
    EXPECT_EQ(t.commit, "日本");
    EXPECT_EQ(t.preedit, "にほ");
    EXPECT_EQ(t.preeditCaret, 1);
    EXPECT_EQ(t.replaceFrom, -1);
    EXPECT_EQ(t.replaceLength, 1);
    // Without a Cursor attribute the caret is -1, which keeps it apart from a caret at position 0.
    EXPECT_EQ(QtInput::inputMethodText(QInputMethodEvent("x", {})).preeditCaret, -1);
    // Nothing that takes text: the input method stays off and learns nothing.
    EXPECT_EQ(QtInput::inputMethodQuery(Qt::ImEnabled, nullptr), QVariant(false));
    EXPECT_FALSE(QtInput::inputMethodQuery(Qt::ImSurroundingText, nullptr).isValid());
}

TEST(QtInputMapping, WheelNotchesBecomeThreeLinesAndPartsAddUp) {
    // Carries what is short of a whole line from call to call. A notch of 120 makes three lines,
    // so a line takes 40: the first 20 gives 0 and is kept, the second completes the 40 and gives
    // 1.
    int rest = 0;
    EXPECT_EQ(QtInput::wheelLines(120, rest), 3);
    EXPECT_EQ(QtInput::wheelLines(-240, rest), -6);
    EXPECT_EQ(QtInput::wheelLines(20, rest), 0);
    EXPECT_EQ(QtInput::wheelLines(20, rest), 1);
}

TEST(SystemInfo, NamesTheSystemAndTheRuntime) {
    // The system's names vary with the machine, so they only have to be there.
    EXPECT_FALSE(Application::osName().empty());
    EXPECT_FALSE(Application::osDescription().empty());
    EXPECT_EQ(Application::runtimeName(), "Qt");
    EXPECT_EQ(Application::runtimeVersion(), qVersion());
}
