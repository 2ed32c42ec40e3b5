#pragma once

#include "runtime/core/Scheduler.h"

#include <QRasterWindow>

#include <memory>

namespace rt {

class Stage;
class TextInput;

// The window that shows one stage, unscaled, at the window's size. It paints
// only when the stage changed (after each tick, and right after an input
// event that changed something), only what changed (all of it when shown
// or resized), and turns Qt's input into the stage's, the input method's
// text included: the window is the input method's client for whichever
// field holds the stage focus.
class HostWindow : public QRasterWindow {
    Q_OBJECT
public:
    explicit HostWindow(QWindow* parent = nullptr);
    ~HostWindow() override;

    void setStage(std::shared_ptr<Stage> stage);
    const std::shared_ptr<Stage>& stage() const { return stage_; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void touchEvent(QTouchEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void afterChange();
    void paintIfChanged();
    // Tells the input method when the field that takes text changes, and
    // where its caret went.
    void syncInputMethod();

    std::shared_ptr<Stage> stage_;
    Scheduler::PainterId paintHook_ = 0;
    int wheelRemainder_ = 0; // high-resolution wheels send parts of a notch
    std::weak_ptr<TextInput> textInput_;
};

} // namespace rt
