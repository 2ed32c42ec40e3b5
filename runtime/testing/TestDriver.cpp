/*
 * Sets up a stage with a manual clock and feeds it input as a host would, so a test can play a
 * session step by step in one process. Pointer, touch, wheel and key calls go straight to the
 * stage's dispatcher, while click, drag, key and type are built from the simpler calls. Time and
 * frames go through the shared Scheduler, notices through the shared Application. Because that
 * state and the touch settings are process-wide, the constructor resets them and the destructor
 * puts them back, so drivers should follow one another and not overlap.
 */
#include "runtime/testing/TestDriver.h"

#include "runtime/app/Application.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/Stage.h"
#include "runtime/input/InputDispatcher.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/input/TextInput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QString>
#include <QTimer>

namespace rt {

namespace {

// The bindings every platform has; the host asks the platform for its own.
EditCommand commandOf(int keyCode, Modifiers m) {
    // Ctrl must be held without Shift or Alt, so Ctrl+Shift+V is an ordinary key press and carries
    // no command.
    if (!m.ctrl || m.shift || m.alt) return EditCommand::None;
    switch (keyCode) {
    case 'X': return EditCommand::Cut;
    case 'C': return EditCommand::Copy;
    case 'V': return EditCommand::Paste;
    case 'A': return EditCommand::SelectAll;
    default: return EditCommand::None;
    }
}

} // namespace

TestDriver::TestDriver(int width, int height, bool resetClock) {
    if (resetClock) Scheduler::instance().resetManual();
    InputDispatcher::setTouchMode(false);
    // As the host sets it on a machine without a touch screen.
    InputDispatcher::setMirrorFinger(true);
    auto& app = Application::instance();
    app.reset();
    // The handler captures this, so it must not outlive the driver.
    app.setLeaveHandler([this] { ++quits_; });
    stage_ = std::make_shared<Stage>();
    stage_->setStageSize(width, height);
}

TestDriver::~TestDriver() {
    auto& app = Application::instance();
    // Application outlives the driver, so the handler goes first; a later quit request would
    // otherwise count into a destroyed object.
    app.setLeaveHandler(nullptr);
    app.reset();
    InputDispatcher::setTouchMode(false);
    InputDispatcher::setMirrorFinger(false);
}

InputDispatcher& TestDriver::input() const { return stage_->input(); }

void TestDriver::pointerMove(double x, double y, Modifiers m) { input().pointerMove({x, y}, m); }
void TestDriver::pointerDown(double x, double y, Modifiers m) { input().pointerDown({x, y}, m); }
void TestDriver::pointerUp(double x, double y, Modifiers m) { input().pointerUp({x, y}, m); }

void TestDriver::click(double x, double y, Modifiers m) {
    pointerMove(x, y, m);
    pointerDown(x, y, m);
    pointerUp(x, y, m);
}

void TestDriver::drag(double x0, double y0, double x1, double y1, int steps, Modifiers m) {
    pointerMove(x0, y0, m);
    pointerDown(x0, y0, m);
    for (int i = 1; i <= steps; ++i) {
        // The start point was already sent with the press, so i begins at 1. From x 0 to 100 in 4
        // steps the moves land on 25, 50, 75 and 100. With steps at 0 there are no moves, and only
        // the release happens at the end point.
        double t = static_cast<double>(i) / steps;
        pointerMove(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, m);
    }
    pointerUp(x1, y1, m);
}

void TestDriver::wheel(double x, double y, int delta, Modifiers m) { input().wheel({x, y}, delta, m); }

void TestDriver::touchBegin(int id, double x, double y) { input().touchBegin(id, {x, y}); }
void TestDriver::touchMove(int id, double x, double y) { input().touchMove(id, {x, y}); }
void TestDriver::touchEnd(int id, double x, double y) { input().touchEnd(id, {x, y}); }
void TestDriver::setTouchMode(bool raw) { InputDispatcher::setTouchMode(raw); }

void TestDriver::keyDown(int keyCode, char32_t charCode, Modifiers m) {
    // The editing command is derived here from key and modifiers, as the dispatcher takes it as a
    // separate argument; keyUp passes it too.
    input().keyDown(keyCode, charCode, m, commandOf(keyCode, m));
}

void TestDriver::keyUp(int keyCode, char32_t charCode, Modifiers m) {
    input().keyUp(keyCode, charCode, m, commandOf(keyCode, m));
}

void TestDriver::key(int keyCode, char32_t charCode, Modifiers m) {
    keyDown(keyCode, charCode, m);
    keyUp(keyCode, charCode, m);
}

void TestDriver::type(const std::string& text) {
    // Decoding to UCS-4 makes a character outside the basic plane one key press instead of two
    // surrogate halves.
    for (char32_t c : QString::fromStdString(text).toUcs4()) {
        int code = 0;
        // Key codes for letters are those of the capitals: 'h' (104) becomes 72, the code of 'H'.
        // Characters other than ASCII letters, digits and space keep code 0 and are known by
        // charCode alone.
        if (c >= 'a' && c <= 'z') code = static_cast<int>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') code = static_cast<int>(c);
        Modifiers m;
        // Shift is reported for capitals only; a character such as '!' arrives without it.
        m.shift = c >= 'A' && c <= 'Z';
        key(code, c, m);
    }
}

void TestDriver::inputMethod(const InputMethodText& text) { input().inputMethod(text); }

void TestDriver::pressBack() { key(Keys::BACK); }

void TestDriver::advance(std::int64_t ms) { Scheduler::instance().advance(ms); }
void TestDriver::runFrame() { Scheduler::instance().runFrame(); }

void TestDriver::runFrames(int n) {
    for (int i = 0; i < n; ++i) runFrame();
}

void TestDriver::runRenderPass(bool force) { Scheduler::instance().runRenderPass(force); }

void TestDriver::raiseActivate() { Application::instance().setActive(true); }
void TestDriver::raiseDeactivate() { Application::instance().setActive(false); }
void TestDriver::raiseExiting() { Application::instance().dispatchEvent(Event(ApplicationEvents::EXITING)); }

bool TestDriver::waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Wakes the wait below even when no event comes.
    QTimer wake;
    wake.start(5);
    while (!done()) {
        // One last check, since the final round of events may have fulfilled the condition just as
        // the time ran out.
        if (elapsed.elapsed() >= timeoutMs) return done();
        // Sleeps until an event arrives instead of spinning; the 5 ms timer bounds each sleep, so
        // the timeout is still noticed.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QImage TestDriver::render() const { return stage_->renderToImage(); }

bool TestDriver::savePng(const std::string& path) const { return render().save(QString::fromStdString(path), "PNG"); }

const QImage& TestDriver::paint() {
    const QSize size(std::max(0, stage_->stageWidth()), std::max(0, stage_->stageHeight()));
    if (screen_.size() != size) {
        screen_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        // A new screen holds nothing yet: one colour no scene uses, so that
        // whatever is left unpainted shows.
        screen_.fill(QColor(255, 0, 255));
        // The fresh image has none of the earlier painting, so the whole stage has to count as
        // changed, not just what moved since the last call.
        stage_->markChanged();
    }
    // Recorded before painting, so lastPainted() reports exactly the region handed to the stage.
    lastPainted_ = stage_->changedRegion();
    if (!screen_.isNull()) {
        QPainter painter(&screen_);
        stage_->paint(painter, lastPainted_);
    }
    return screen_;
}

} // namespace rt
