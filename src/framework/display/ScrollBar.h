#pragma once

#include "framework/display/UIObject.h"

#include <memory>
#include <optional>

namespace rt {
class MouseEvent;
class Sprite;
class Timer;
} // namespace rt

// The slim scroll indicator of a form: a handle and nothing else. Its length
// shows the visible share of the content, its offset the scroll position. It
// fades in and out, can be dragged along the bar, and moves no content
// itself: every change goes out as a scroll event and the owner follows.
// At the end of each drag it also sends the mouse-leave event, after the
// last scroll event.
class ScrollBar : public UIObject {
public:
    // The platform's scroll event type.
    static constexpr const char* SCROLL = "scroll";
    // Share of the remaining alpha difference added per fade tick.
    static constexpr double ACCELERATION = 0.12;
    // Alpha difference under which a fade snaps to its target and stops.
    static constexpr double MIN_DISTANCE = 0.005;

    ScrollBar();
    ~ScrollBar() override;

    // Only stored; the next drawing uses it.
    bool horizontal() const { return _horizontal; }
    void setHorizontal(bool value) { _horizontal = value; }

    // Whether the bar and its handle take pointer input.
    bool enabled() const { return _enabled; }
    void setEnabled(bool value);

    // 0 until the first setProperties.
    double minScroll() const { return _min.value_or(0); }
    double maxScroll() const { return _max.value_or(0); }

    // The scroll position within the range; not clamped. Content that fits
    // (nothing to scroll) reads the minimum.
    double position() const;
    void setPosition(double value);
    using UIObject::setPosition;

    // Sets the range and the visible extent, redraws the handle, keeps the
    // handle's relative place and sends the scroll event.
    void setProperties(double minimum, double maximum, double pageSize);

    // Fades the handle in or out; the bar's own visibility never changes.
    // Fading out waits while the handle is dragged.
    void setVisible(bool value) override;

    bool dragging() const { return _dragging; }

protected:
    void _draw() override;
    void _configUI() override;
    void _destoryUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _afterConfig() override;

    // The handle's length along the axis, as last drawn.
    double _handleLength() const { return _drawnLength; }
    double _length() const { return _horizontal ? _w : _h; }

    std::shared_ptr<rt::Sprite> _handle;
    std::shared_ptr<rt::Timer> _timer;
    double _targetAlpha = 0;

private:
    void handlerPress(rt::MouseEvent& event);
    void handlerStageMove(rt::MouseEvent& event);
    void handlerStageRelease(rt::MouseEvent& event);
    void handlerTick();
    void _startFade(double target);
    // Ends the platform drag and drops the stage listeners of a drag.
    void _endDrag();
    void _dispatchScroll();

    bool _horizontal = false;
    bool _enabled = true;
    std::optional<double> _min;
    std::optional<double> _max;
    std::optional<double> _page;
    bool _dragging = false;
    double _drawnLength = 0;
};
