/*
 * Connects a Qt window to a stage in both directions. Qt's events are translated and handed to the
 * stage's input dispatcher, and without a stage they have no effect on it. Both the scheduler's
 * paint hook and the dispatcher's after-input callback lead to afterChange, which updates the
 * input method and then asks Qt to repaint the changed region. The drawing itself happens later,
 * in paintEvent, because update only schedules it.
 */
#include "runtime/host/HostWindow.h"

#include "runtime/app/Application.h"
#include "runtime/display/Stage.h"
#include "runtime/host/QtInput.h"
#include "runtime/input/InputDispatcher.h"
#include "runtime/input/TextInput.h"

#include <QGuiApplication>
#include <QInputDevice>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWheelEvent>

namespace rt {

namespace {

Point stagePoint(QPointF p) { return {p.x(), p.y()}; }

// Looks at the devices known at the moment of the call; setStage asks once per stage, so a screen
// plugged in later counts from the next setStage.
bool hasTouchScreen() {
    for (const QInputDevice* device : QInputDevice::devices())
        if (device && device->type() == QInputDevice::DeviceType::TouchScreen) return true;
    return false;
}

// Qt turns touches it was not given into mouse events; those came as touches already.
bool fromTouchScreen(const QPointerEvent& e) {
    return e.device() && e.device()->type() == QInputDevice::DeviceType::TouchScreen;
}

} // namespace

HostWindow::HostWindow(QWindow* parent) : QRasterWindow(parent) {
    // Only minimizing is handled here; becoming active again comes through WindowActivate in
    // event.
    connect(this, &QWindow::windowStateChanged, this, [](Qt::WindowState state) {
        if (state == Qt::WindowMinimized) Application::instance().setActive(false);
    });
}

HostWindow::~HostWindow() {
    // Both callbacks capture this window, and the scheduler and a shared stage can outlive it, so
    // they are taken back before it goes.
    if (paintHook_) Scheduler::instance().removePaintHook(paintHook_);
    if (stage_) stage_->input().setAfterInput(nullptr);
}

void HostWindow::setStage(std::shared_ptr<Stage> stage) {
    // The outgoing stage may live on elsewhere; without this its input would still call into this
    // window.
    if (stage_) stage_->input().setAfterInput(nullptr);
    stage_ = std::move(stage);
    // Without fingers, Ctrl+drag stands in for a pinch.
    InputDispatcher::setMirrorFinger(!hasTouchScreen());
    // Added once and kept when the stage changes, since afterChange reads stage_ when it runs. An
    // id of 0 means no hook yet.
    if (!paintHook_) paintHook_ = Scheduler::instance().addPaintHook([this] { afterChange(); });
    if (!stage_) return;
    // A window that has no size yet leaves the stage's size alone; resizeEvent passes it on later.
    if (width() > 0 && height() > 0) stage_->setStageSize(width(), height());
    stage_->input().setAfterInput([this] { afterChange(); });
    update();
}

void HostWindow::afterChange() {
    syncInputMethod();
    paintIfChanged();
}

void HostWindow::syncInputMethod() {
    auto input = stage_ ? stage_->input().textInput() : nullptr;
    auto* im = QGuiApplication::inputMethod();
    // textInput_ is the field the input method was last told about. A different one means all
    // answers are stale, so everything is queried again.
    if (input != textInput_.lock()) {
        textInput_ = input;
        im->update(Qt::ImQueryAll);
        // A tablet shows its keyboard for a field and puts it away after.
        if (input) im->show();
        else im->hide();
    } else if (input && stage_->needsPaint()) {
        im->update(Qt::ImQueryInput);
    }
}

void HostWindow::paintIfChanged() {
    if (stage_ && stage_->needsPaint()) update(stage_->changedRegion());
}

void HostWindow::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    // Without a stage the window is plain white.
    if (!stage_) {
        painter.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
        return;
    }
    // The backing store keeps the rest of the window as it was painted.
    stage_->paint(painter, e->region());
    // What changed after this paint was asked for, outside its region.
    if (stage_->needsPaint()) update(stage_->changedRegion());
}

void HostWindow::resizeEvent(QResizeEvent*) {
    if (stage_) stage_->setStageSize(width(), height());
}

// Cases that return true are finished here; those that break still go to the base class, which
// does Qt's own handling and calls the specific handlers below.
bool HostWindow::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::Close:
        // Closing counts as quitting: exiting is announced, and quit leaves the loop.
        e->ignore();
        Application::instance().quit();
        return true;
    case QEvent::WindowActivate:
        Application::instance().setActive(true);
        break;
    case QEvent::WindowDeactivate:
        Application::instance().setActive(false);
        break;
    // Takes the hover off whatever lay under the mouse; during a press the dispatcher ignores it,
    // so a drag can leave the window.
    case QEvent::Leave:
        if (stage_) stage_->input().pointerLeave();
        break;
    case QEvent::InputMethodQuery: {
        auto* query = static_cast<QInputMethodQueryEvent*>(e);
        auto input = stage_ ? stage_->input().textInput() : nullptr;
        // One snapshot of the field answers all the questions in this event.
        const TextInputState state = input ? input->textInputState() : TextInputState{};
        // queries() is a set of bit flags, and each set bit gets its own answer. A query of 0x3,
        // for example, is answered for bit 0 (ImEnabled) and bit 1 (ImCursorRectangle).
        for (int bit = 0; bit < 32; ++bit) {
            const auto q = static_cast<Qt::InputMethodQuery>(1u << bit);
            if (query->queries() & q) query->setValue(q, QtInput::inputMethodQuery(q, input ? &state : nullptr));
        }
        query->accept();
        return true;
    }
    case QEvent::InputMethod:
        if (stage_) stage_->input().inputMethod(QtInput::inputMethodText(*static_cast<QInputMethodEvent*>(e)));
        e->accept();
        return true;
    default:
        break;
    }
    return QRasterWindow::event(e);
}

void HostWindow::mousePressEvent(QMouseEvent* e) {
    // Dropping mouse events made from touches keeps one tap from pressing twice, as touchEvent has
    // already reported it.
    if (!stage_ || fromTouchScreen(*e) || e->button() != Qt::LeftButton) return;
    stage_->input().pointerDown(stagePoint(e->position()), QtInput::modifiers(e->modifiers()));
}

void HostWindow::mouseMoveEvent(QMouseEvent* e) {
    // No button is checked, since moves without a press drive the hover.
    if (!stage_ || fromTouchScreen(*e)) return;
    stage_->input().pointerMove(stagePoint(e->position()), QtInput::modifiers(e->modifiers()));
}

void HostWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (!stage_ || fromTouchScreen(*e) || e->button() != Qt::LeftButton) return;
    stage_->input().pointerUp(stagePoint(e->position()), QtInput::modifiers(e->modifiers()));
}

void HostWindow::wheelEvent(QWheelEvent* e) {
    if (!stage_) return;
    // A small turn may give no whole line yet; it stays in wheelRemainder_ and the event is still
    // accepted.
    int lines = QtInput::wheelLines(e->angleDelta().y(), wheelRemainder_);
    if (lines != 0)
        stage_->input().wheel(stagePoint(e->position()), lines, QtInput::modifiers(e->modifiers()));
    e->accept();
}

void HostWindow::touchEvent(QTouchEvent* e) {
    // Touches from other devices, such as a touchpad, are left to Qt.
    if (!stage_ || !fromTouchScreen(*e)) {
        e->ignore();
        return;
    }
    auto& input = stage_->input();
    Modifiers m = QtInput::modifiers(e->modifiers());
    for (const QEventPoint& point : e->points()) {
        // For a window the scene is the window itself.
        Point p = stagePoint(point.scenePosition());
        // A cancel ends all its points whatever their state, so no finger stays down in the
        // dispatcher.
        if (e->type() == QEvent::TouchCancel) {
            input.touchEnd(point.id(), p, m);
            continue;
        }
        switch (point.state()) {
        case QEventPoint::Pressed: input.touchBegin(point.id(), p, m); break;
        case QEventPoint::Updated: input.touchMove(point.id(), p, m); break;
        case QEventPoint::Released: input.touchEnd(point.id(), p, m); break;
        // A finger that rests while another moves is listed too, but has nothing to report.
        default: break;
        }
    }
    e->accept();
}

void HostWindow::keyPressEvent(QKeyEvent* e) {
    if (!stage_) return;
    stage_->input().keyDown(QtInput::keyCode(e->key()), QtInput::charCode(*e), QtInput::modifiers(e->modifiers()),
                            QtInput::editCommand(*e));
}

void HostWindow::keyReleaseEvent(QKeyEvent* e) {
    if (!stage_) return;
    stage_->input().keyUp(QtInput::keyCode(e->key()), QtInput::charCode(*e), QtInput::modifiers(e->modifiers()),
                          QtInput::editCommand(*e));
}

} // namespace rt
