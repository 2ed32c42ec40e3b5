/*
 * Drives a stage with simulated clicks and keys and checks where the focus ends up and in what
 * order the listeners hear of it. The fixture puts two focus-taking fields and a plain box on the
 * stage and logs their focus and press events as text. The tests then compare that text, or a list
 * filled by their own listeners, with an exact sequence, so a change of order fails as surely as a
 * lost event. The application and the key receiver are process-wide, so tests that touch them put
 * them back at the end.
 */
#include "InputTestObjects.h"

#include "runtime/app/Application.h"
#include "runtime/display/FocusEvent.h"
#include "runtime/input/InputDispatcher.h"
#include "runtime/input/KeyReceiver.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/testing/TestDriver.h"

#include <gtest/gtest.h>

using namespace rt;
using namespace inputtest;

namespace {

class FocusAndKeys : public ::testing::Test {
protected:
    FocusAndKeys() {
        field->setPosition(0, 0);
        other->setPosition(0, 50);
        driver.stage().addChild(field);
        driver.stage().addChild(other);
        driver.stage().addChild(button);
        button->setPosition(100, 0);
        // The areas do not overlap: field covers (0,0)-(80,20), other (0,50)-(80,70) and button
        // (100,0)-(130,30), so a click point picks out one object.
        for (auto& [o, n] : std::vector<std::pair<InteractiveObject*, std::string>>{
                 {field.get(), "field"}, {other.get(), "other"}, {button.get(), "button"}})
            log.watch(*o, n,
                      {FocusEvent::FOCUS_IN, FocusEvent::FOCUS_OUT, FocusEvent::MOUSE_FOCUS_CHANGE, MouseEvent::MOUSE_DOWN});
    }
    // Joins the logged lines with spaces, leaving out bubbling deliveries, and empties the log, so
    // the next call reports just what happened since.
    std::string targetOnly() {
        std::string s;
        for (auto& l : log.lines)
            if (l.find("(b)") == std::string::npos) s += (s.empty() ? "" : " ") + l;
        log.lines.clear();
        return s;
    }
    TestDriver driver{200, 200};
    std::shared_ptr<Field> field = named<Field>("field", Rect{0, 0, 80, 20});
    std::shared_ptr<Field> other = named<Field>("other", Rect{0, 0, 80, 20});
    std::shared_ptr<Box> button = named<Box>("button", Rect{0, 0, 30, 30});
    EventLog log;
};

} // namespace

TEST_F(FocusAndKeys, APressMovesTheFocusBeforeItIsDispatched) {
    // Nothing had the focus before, so there is no focusOut or mouseFocusChange in the expected
    // text.
    driver.click(10, 10);
    EXPECT_EQ(driver.stage().focus(), field);
    EXPECT_EQ(targetOnly(), "field:focusIn field:mouseDown");
    driver.click(10, 60);
    EXPECT_EQ(driver.stage().focus(), other);
    EXPECT_EQ(targetOnly(), "field:mouseFocusChange field:focusOut other:focusIn other:mouseDown");
    // Objects that take no focus on a press take it away.
    driver.click(110, 10);
    EXPECT_EQ(driver.stage().focus(), nullptr);
    EXPECT_EQ(targetOnly(), "other:mouseFocusChange other:focusOut button:mouseDown");
    // The focus is already gone, so a second press on the button yields its mouseDown alone.
    driver.click(110, 10);
    EXPECT_EQ(targetOnly(), "button:mouseDown");
}

TEST_F(FocusAndKeys, CancellingTheMouseFocusChangeKeepsTheFocus) {
    driver.click(10, 10);
    std::shared_ptr<InteractiveObject> wanted;
    field->addEventListener(FocusEvent::MOUSE_FOCUS_CHANGE, ListenerId{this, "keep"}, [&](Event& e) {
        // The event carries the object about to gain the focus as a weak reference; lock() turns
        // it into an owning pointer that can be compared after the click.
        wanted = e.as<FocusEvent>()->relatedObject.lock();
        e.preventDefault();
    });
    // Drops the lines of the first click, which gave field its focus.
    log.lines.clear();
    driver.click(10, 60);
    EXPECT_EQ(wanted, other);
    EXPECT_EQ(driver.stage().focus(), field);
    // Cancelling stops the focus move but not the press: other still gets its mouseDown.
    EXPECT_EQ(targetOnly(), "field:mouseFocusChange other:mouseDown");
}

TEST_F(FocusAndKeys, KeysGoToTheFocusAndBubbleToTheStageThenTheApplication) {
    std::vector<std::string> heard;
    // Builds a listener that notes "who:type:keyCode:text", with ":ctrl" added when Ctrl is held.
    // It copies the name but refers to the local list.
    auto record = [&](const std::string& who) {
        return [&heard, who](Event& e) {
            auto* k = e.as<KeyboardEvent>();
            heard.push_back(who + ":" + e.type() + ":" + std::to_string(k->keyCode) + ":" + k->text +
                            (k->ctrlKey ? ":ctrl" : ""));
        };
    };
    field->addEventListener(KeyboardEvent::KEY_DOWN, ListenerId{this, "f"}, record("field"));
    driver.stage().addEventListener(KeyboardEvent::KEY_DOWN, ListenerId{this, "s"}, record("stage"));
    driver.stage().addEventListener(KeyboardEvent::KEY_UP, ListenerId{this, "su"}, record("stage"));
    Application::instance().addEventListener(KeyboardEvent::KEY_DOWN, ListenerId{this, "a"}, record("app"));

    // key() sends a press and a release. With no focus set the stage is the target, and the
    // release shows up once because just the stage listens for it.
    driver.key('A', U'a');
    EXPECT_EQ(heard, (std::vector<std::string>{"stage:keyDown:65:a", "app:keyDown:65:a", "stage:keyUp:65:a"}));
    heard.clear();
    driver.stage().setFocus(field);
    Modifiers ctrl;
    ctrl.ctrl = true;
    // With Ctrl held the key produces no text, hence the empty part in "77::ctrl".
    driver.keyDown('M', U'm', ctrl);
    EXPECT_EQ(heard, (std::vector<std::string>{"field:keyDown:77::ctrl", "stage:keyDown:77::ctrl", "app:keyDown:77::ctrl"}));
    heard.clear();
    // Focus held by an object that left the stage: keys go to the stage.
    driver.stage().removeChild(field);
    driver.keyDown(Keys::ENTER, 13);
    EXPECT_EQ(heard, (std::vector<std::string>{"stage:keyDown:13:", "app:keyDown:13:"}));
    // The application outlives this test, and its listener refers to the local list, so it has to
    // be removed before the list goes away.
    Application::instance().removeListenersOf(this);
}

TEST_F(FocusAndKeys, TheKeyReceiverHearsEveryKeyAfterTheStageAndIsHeldWeakly) {
    struct Receiver : KeyReceiver {
        std::vector<std::string>* heard = nullptr;
        void receiveKey(const KeyboardEvent& e) override {
            heard->push_back("receiver:" + e.type() + ":" + std::to_string(e.keyCode) +
                             (e.command == EditCommand::Copy ? ":copy" : ""));
        }
    };
    std::vector<std::string> heard;
    driver.stage().addEventListener(KeyboardEvent::KEY_DOWN, ListenerId{this, "s"},
                                    [&](Event& e) { heard.push_back("stage:" + e.type()); });
    auto receiver = std::make_shared<Receiver>();
    receiver->heard = &heard;
    InputDispatcher::setKeyReceiver(receiver);
    // The stage listens for presses alone, while the receiver hears the release too. Ctrl+C
    // arrives with the Copy command set on both.
    driver.key('C', U'c', {.ctrl = true});
    EXPECT_EQ(heard, (std::vector<std::string>{"stage:keyDown", "receiver:keyDown:67:copy", "receiver:keyUp:67:copy"}));
    heard.clear();
    // Drops the last owning pointer. The dispatcher does not keep the receiver alive, so the next
    // key reaches the stage and nothing else.
    receiver.reset();
    driver.key(Keys::BACK);
    EXPECT_EQ(heard, (std::vector<std::string>{"stage:keyDown"}));
    // The receiver is a static setting, so the application is put back for later tests.
    InputDispatcher::setKeyReceiver(Application::shared());
}

TEST_F(FocusAndKeys, TabMovesTheFocusInTabOrder) {
    field->setTabEnabled(true);
    other->setTabEnabled(true);
    field->setTabIndex(2);
    other->setTabIndex(1);
    // From no focus, Tab goes to the lowest index, which is other with 1, although field was added
    // first. The next Tab goes to index 2, and Shift+Tab steps back.
    driver.key(Keys::TAB, 9);
    EXPECT_EQ(driver.stage().focus(), other);
    driver.key(Keys::TAB, 9);
    EXPECT_EQ(driver.stage().focus(), field);
    Modifiers shift;
    shift.shift = true;
    driver.key(Keys::TAB, 9, shift);
    EXPECT_EQ(driver.stage().focus(), other);
}
