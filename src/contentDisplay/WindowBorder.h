#pragma once

#include "framework/display/UIObject.h"
#include "runtime/core/Geometry.h"

#include <memory>
#include <string>

class ContentWindow;
class WindowsTrack;

namespace rt {
class DisplayObject;
class Event;
class MouseEvent;
class Shape;
class Sprite;
class TextField;
} // namespace rt

// The frame of one content window on the windows track. Maximized it is
// invisible and the window fills it; otherwise it draws an edge of BORDER
// around the window and a title bar of TITLE_HEIGHT above it with the Close,
// Arrange and Maximize buttons and the book's title, in the focus colour
// while it holds the focus. The focused frame can be dragged along x by its
// title bar and frame; any frame can be resized by its left and right edges,
// never below MIN_WIDTH, and keeps the width it was resized to.
//
// Close sends the plain "close", Arrange WindowTrackEvent "sideBySide",
// Maximize maximizes the frame and then sends "maximized"; the track acts on
// them. Releasing the frame releases its window.
class WindowBorder : public UIObject {
public:
    static constexpr double BORDER = 5;
    static constexpr double SPAN = 2;
    static constexpr double TITLE_HEIGHT = 22;
    static constexpr double MIN_WIDTH = 250;
    static constexpr double TITLE_TEXT_HEIGHT = 18;
    static constexpr const char* BUTTON_PREFIX = "button_ContentWindow_";
    static constexpr const char* CLOSE = "Close";
    static constexpr const char* ARRANGE = "Arrange";
    static constexpr const char* MAXIMIZE = "Maximize";

    WindowBorder(std::shared_ptr<ContentWindow> window, std::weak_ptr<WindowsTrack> track, std::string title = "");
    ~WindowBorder() override;

    std::string title() const;
    void setTitle(const std::string& title);
    const std::shared_ptr<ContentWindow>& window() const { return _window; }

    double normalWidth() const { return _normalWidth; }
    // A frame that is not maximized takes it at once, by the track's height.
    void setNormalWidth(double width);
    bool maximized() const { return _maximized; }
    bool focused() const { return _focused; }
    // Redraws the frame in its focus colour and switches the window's tools.
    void setFocused(bool on);
    // At x 0 over the whole track.
    void maximize();
    // Back at its own x by its normal width and the track's height.
    void restore();
    // Sizes the window inside it: the same size when maximized, else less
    // the edges and the title bar.
    void setSize(double width, double height) override;
    using UIObject::setSize;

    // The parts, for those who place or press them.
    std::shared_ptr<rt::DisplayObject> closeButton() const { return _btnClose; }
    std::shared_ptr<rt::DisplayObject> arrangeButton() const { return _btnSideBySide; }
    std::shared_ptr<rt::DisplayObject> maximizeButton() const { return _btnMaximize; }
    const std::shared_ptr<rt::TextField>& titleText() const { return _txtTitle; }
    const std::shared_ptr<rt::Sprite>& titleBar() const { return _titleBar; }
    const std::shared_ptr<rt::Sprite>& leftBorder() const { return _leftBorder; }
    const std::shared_ptr<rt::Sprite>& rightBorder() const { return _rightBorder; }
    const std::shared_ptr<rt::Sprite>& dragDetector() const { return _dragDetector; }

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override;
    void _updateGraphics() override;

private:
    std::shared_ptr<rt::DisplayObject> _button(const char* name);
    void _applyTitleFormat();
    void handlerButton(rt::Event& event);
    void handlerDragPress(rt::MouseEvent& event);
    void handlerLeftPress(rt::MouseEvent& event);
    void handlerRightPress(rt::MouseEvent& event);
    void handlerStageMove(rt::MouseEvent& event);
    void handlerStageRelease(rt::MouseEvent& event);
    void handlerTrackResize(rt::Event& event);
    void _listenStage(bool on);
    // Ends a drag or an edge resize under way.
    void _endGesture();
    double _clientWidth() const;
    double _clientHeight() const;
    // The pointer's x in the track.
    double _pointerInTrack() const;

    enum class Gesture { None, Drag, LeftEdge, RightEdge };

    std::shared_ptr<ContentWindow> _window;
    std::weak_ptr<WindowsTrack> _parent;
    std::string _title;
    double _normalWidth = 0;
    bool _maximized = false;
    bool _focused = false;
    double _lastX = 0;
    double _offsetX = 0;
    rt::Rect _startRect;
    Gesture _gesture = Gesture::None;

    std::shared_ptr<rt::Sprite> _dragDetector;
    std::shared_ptr<rt::Sprite> _titleBar;
    std::shared_ptr<rt::TextField> _txtTitle;
    std::shared_ptr<rt::DisplayObject> _btnSideBySide;
    std::shared_ptr<rt::DisplayObject> _btnClose;
    std::shared_ptr<rt::DisplayObject> _btnMaximize;
    std::shared_ptr<rt::Sprite> _leftBorder;
    std::shared_ptr<rt::Sprite> _rightBorder;
    std::shared_ptr<rt::Shape> _mask;
};
