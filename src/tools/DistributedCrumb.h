#pragma once

#include "framework/display/UIObject.h"
#include "framework/theme/XMLFill.h"

#include <memory>

namespace rt {
class Event;
class MouseEvent;
class Sprite;
class Timer;
} // namespace rt

// One of the toolbar's reorderable parts: a panel below a handle strip,
// clipped to a rounded rectangle on the crumb's own background. A press on
// the handle held for LONG_PRESS_MS announces "longPressHandle"; the
// release that follows, wherever it happens, announces "releaseHandle".
// The handle shows only while the crumbs are lifted apart (showHandle),
// and takes presses all the same. finalize stops the long press and lets
// go of the panel, which belongs to whoever made it.
class DistributedCrumb : public UIObject {
public:
    // Between the handle strip and the panel, and below the panel.
    static constexpr double BORDER = 3;
    // Share of the remaining distance per frame when sliding back.
    static constexpr double _SPEED = 0.35;
    static constexpr double SENSE_DRAG_DOWN_DISTANCE = 10;
    static constexpr double HANDLE_HEIGHT = 15;
    static constexpr double LONG_PRESS_MS = 150;
    // Handle strip and both borders: what the panel does not get.
    static constexpr double CHROME_HEIGHT = HANDLE_HEIGHT + 2 * BORDER;

    // A default width of 0 takes a share of the free width, -1 the panel's
    // own width; any other value is fixed.
    explicit DistributedCrumb(std::shared_ptr<UIObject> content, double defaultWidth = 0);
    ~DistributedCrumb() override;

    double defaultWidth() const { return _defaultWidth; }
    void setDefaultWidth(double width) { _defaultWidth = width; }
    double initX() const { return _initX; }
    void setInitX(double x) { _initX = x; }
    const std::shared_ptr<UIObject>& content() const { return _content; }
    const std::shared_ptr<rt::Sprite>& handle() const { return _handle; }

    bool showHandle() const { return _showHandle; }
    // A new value redraws at once.
    void setShowHandle(bool show);

    // The panel gets the width by the height less the chrome; the crumb
    // takes the width, or for -1 the panel's own width, by the height.
    void setSize(double width, double height) override;

    // Slides back to initX, a share of the distance each frame.
    void slide();
    bool sliding() const { return _sliding; }
    // A press on the handle is held (the long press may still come).
    bool pressed() const { return _pressed; }

    void finalize() override;

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _afterConfig() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override;
    void _updateGraphics() override;

    // A held handle dragged more than SENSE_DRAG_DOWN_DISTANCE down or up
    // announces it and gives up the long press. The toolbar registers it
    // nowhere, so moving never cancels a long press.
    void handlerHandleMove(rt::MouseEvent& event);

private:
    void handlerHandlePress(rt::Event& event);
    void handlerRelease(rt::Event& event);
    void handlerLongPress(rt::Event& event);
    void _stepSlide(rt::Event& event);
    void _stopPressWatch();
    void _stopSlide();
    void _readFill();

    std::shared_ptr<UIObject> _content;
    double _defaultWidth;
    std::shared_ptr<rt::Sprite> _mask;
    std::shared_ptr<rt::Sprite> _handle;
    std::shared_ptr<rt::Timer> _timer;
    bool _showHandle = false;
    double _initX = 0;
    double _pressY = 0;
    bool _pressed = false;
    bool _sliding = false;
    XMLFill _fill;
    double _ellipse = 0;
};
