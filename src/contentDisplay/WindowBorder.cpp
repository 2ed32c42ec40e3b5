/*
 * Draws and runs the frame around one content window: title bar, buttons, edges, and the mask that
 * clips the window. The _maximized flag decides the geometry throughout: setSize derives the
 * window's size from the frame's, _arrange places the parts and _draw paints them or clears them.
 * A press on the frame or an edge starts a gesture, which the global mouse events carry on until
 * the release. Button presses are sent as events for the track to act on, and the track's resize
 * comes back through handlerTrackResize.
 */
#include "contentDisplay/WindowBorder.h"

#include "app/ServiceRegistry.h"
#include "app/globalEventDispatcher.h"
#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/WindowsTrack.h"
#include "framework/events/WindowTrackEvent.h"
#include "framework/theme/StyleValue.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/text/TextField.h"
#include "theme/ThemeManager.h"

#include <algorithm>

namespace {

// Lambda listeners are removed by their owner and key, so adding and removing must use the same
// key.
const char* const BUTTON_KEY = "borderButton";
const char* const RESIZE_KEY = "borderTrackResize";

// A fill of alpha 0 shows nothing but gives the sprite an area that takes presses. Negative sizes
// are drawn as 0.
void transparentRect(rt::Graphics& g, double x, double y, double w, double h) {
    g.clear();
    g.beginFill(0, 0);
    g.drawRect(x, y, std::max(0.0, w), std::max(0.0, h));
    g.endFill();
}

} // namespace

WindowBorder::WindowBorder(std::shared_ptr<ContentWindow> window, std::weak_ptr<WindowsTrack> track, std::string title)
    : UIObject(themeStyle("contentDisplay.window")), _window(std::move(window)), _parent(std::move(track)),
      _title(std::move(title)) {}

WindowBorder::~WindowBorder() = default;

std::shared_ptr<rt::DisplayObject> WindowBorder::_button(const char* name) {
    // A graphic the theme lacks is reported there; the frame goes without it.
    auto button = themeManager ? themeManager->getSymbolByID(std::string(BUTTON_PREFIX) + name) : nullptr;
    // A missing button stays null, and every later use of the three buttons checks for that.
    if (button) {
        button->setName(name);
        _titleBar->addChild(button);
    }
    return button;
}

void WindowBorder::_configUI() {
    UIObject::_configUI();
    // The order of adding is the stacking order: the drag detector lies lowest, so the buttons,
    // edges and window above it get their presses first.
    _dragDetector = std::make_shared<rt::Sprite>();
    addChild(_dragDetector);

    _titleBar = std::make_shared<rt::Sprite>();
    // The bar and its text take no presses themselves, which leaves those to the detector beneath;
    // the buttons in the bar still work.
    _titleBar->setMouseEnabled(false);
    addChild(_titleBar);
    _txtTitle = std::make_shared<rt::TextField>();
    _txtTitle->setSelectable(false);
    _txtTitle->setMouseEnabled(false);
    _txtTitle->setHeight(TITLE_TEXT_HEIGHT);
    _applyTitleFormat();
    _titleBar->addChild(_txtTitle);
    _btnSideBySide = _button(ARRANGE);
    _btnClose = _button(CLOSE);
    _btnMaximize = _button(MAXIMIZE);

    _leftBorder = std::make_shared<rt::Sprite>();
    addChild(_leftBorder);
    _rightBorder = std::make_shared<rt::Sprite>();
    addChild(_rightBorder);

    if (_window) {
        addChild(_window);
        // A window in a frame follows the frame's focus, off until it gets it.
        _window->setFocused(_focused);
    }
    _mask = std::make_shared<rt::Shape>();
    addChild(_mask);
    // The mask keeps the window's content from painting over the edges and title bar; _draw gives
    // it its shape.
    if (_window) _window->setMask(_mask);
}

void WindowBorder::_configListeners() {
    UIObject::_configListeners();
    for (const auto& button : {_btnClose, _btnSideBySide, _btnMaximize})
        if (button)
            button->addEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, BUTTON_KEY},
                                     [this](rt::Event& e) { handlerButton(e); });
    _dragDetector->addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &WindowBorder::handlerDragPress);
    _leftBorder->addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &WindowBorder::handlerLeftPress);
    _rightBorder->addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &WindowBorder::handlerRightPress);
    if (auto track = _parent.lock()) {
        // The track outlives its frames, so it gets only a weak reference; a strong one in the
        // listener would keep a closed frame alive.
        std::weak_ptr<WindowBorder> weak = std::static_pointer_cast<WindowBorder>(self());
        track->addWeakEventListener(WindowsTrack::RESIZE, rt::ListenerId{this, RESIZE_KEY}, weak,
                                    [weak](rt::Event& e) {
                                        if (auto border = weak.lock()) border->handlerTrackResize(e);
                                    });
    }
}

void WindowBorder::_clearListeners() {
    UIObject::_clearListeners();
    for (const auto& button : {_btnClose, _btnSideBySide, _btnMaximize})
        if (button) button->removeEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, BUTTON_KEY});
    if (_dragDetector)
        _dragDetector->removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &WindowBorder::handlerDragPress);
    if (_leftBorder) _leftBorder->removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &WindowBorder::handlerLeftPress);
    if (_rightBorder)
        _rightBorder->removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &WindowBorder::handlerRightPress);
    if (auto track = _parent.lock()) track->removeEventListener(WindowsTrack::RESIZE, rt::ListenerId{this, RESIZE_KEY});
    // A frame released in the middle of a gesture must also give up its global mouse listeners.
    _endGesture();
}

void WindowBorder::_destoryUI() {
    UIObject::_destoryUI();
    // Takes off the mask and detaches the window before finalizing it. The parent check leaves the
    // display list alone if the window has moved elsewhere.
    if (_window) {
        _window->setMask(nullptr);
        if (_window->parent() == this) removeChild(_window.get());
        _window->finalize();
    }
    removeChildren();
    _btnClose.reset();
    _btnSideBySide.reset();
    _btnMaximize.reset();
}

// --- State ---

std::string WindowBorder::title() const { return _title; }

void WindowBorder::setTitle(const std::string& title) {
    _title = title;
    if (_txtTitle) _txtTitle->setText(title);
}

void WindowBorder::setNormalWidth(double width) {
    _normalWidth = width;
    // While maximized the width is only stored; restore applies it later.
    if (!_maximized) setSize(width, _clientHeight());
}

void WindowBorder::setFocused(bool on) {
    _focused = on;
    // A maximized frame paints no edge, so the colour needs no redraw; restore invalidates and
    // brings the drawing up to date.
    if (!_maximized) invalidate();
    if (_window && !finalized()) _window->setFocused(on);
}

void WindowBorder::maximize() {
    _maximized = true;
    setX(0);
    invalidate();
    // The flag must be set before this call, since setSize reads it to decide whether the window
    // fills the frame. restore depends on the same order.
    setSize(_clientWidth(), _clientHeight());
}

void WindowBorder::restore() {
    _maximized = false;
    setX(_lastX);
    invalidate();
    setSize(_normalWidth, _clientHeight());
}

void WindowBorder::setSize(double width, double height) {
    // For example, a frame of 400 by 600 leaves the window 390 by 568: 5 off each side, and 22 +
    // 10 off the height. Tiny frames give 0, not a negative size.
    const double windowW = _maximized ? width : std::max(0.0, width - 2 * BORDER);
    const double windowH = _maximized ? height : std::max(0.0, height - TITLE_HEIGHT - 2 * BORDER);
    // The window is compared too: a maximize or restore at the frame's own
    // size still re-sizes it.
    const bool windowSized = !_window || (_window->width() == windowW && _window->height() == windowH);
    if (width == _w && height == _h && windowSized) return;
    // The window is sized before the frame because _arrange places the right edge by the window's
    // width.
    if (_window && !windowSized) _window->setSize(windowW, windowH);
    UIObject::setSize(width, height);
}

double WindowBorder::_clientWidth() const {
    auto track = _parent.lock();
    // Without a track the frame's own size is the answer, so a setSize using it leaves that
    // dimension as it is.
    return track ? track->clientWidth() : _w;
}

double WindowBorder::_clientHeight() const {
    auto track = _parent.lock();
    return track ? track->clientHeight() : _h;
}

void WindowBorder::handlerTrackResize(rt::Event&) {
    if (finalized()) return;
    // Only a maximized frame follows the track's width; otherwise just the height follows, and the
    // width is the normal one.
    if (_maximized) setSize(_clientWidth(), _clientHeight());
    else setSize(_normalWidth, _clientHeight());
}

// --- Layout and drawing ---

void WindowBorder::_arrange() {
    // Lays the present buttons from the left with SPAN between them, all at the y that centres the
    // first one. With three buttons 16 wide they stand at 5, 23 and 41; right ends at 59 and the
    // title starts at 57. With no buttons the title starts at BORDER.
    double right = BORDER;
    double y = 0;
    bool first = true;
    for (const auto& button : {_btnClose, _btnSideBySide, _btnMaximize}) {
        if (!button) continue;
        if (first) y = (TITLE_HEIGHT - button->height()) / 2;
        first = false;
        button->setPosition(right, y);
        right += button->width() + SPAN;
    }
    const double titleX = first ? BORDER : right - SPAN;
    _txtTitle->setPosition(titleX, (TITLE_HEIGHT - TITLE_TEXT_HEIGHT) / 2);
    _txtTitle->setWidth(std::max(0.0, _w - titleX));
    _txtTitle->setHeight(TITLE_TEXT_HEIGHT);

    _titleBar->setVisible(!_maximized);
    _leftBorder->setVisible(!_maximized);
    _rightBorder->setVisible(!_maximized);
    if (!_window) return;
    if (_maximized) {
        _window->setPosition(0, 0);
        return;
    }
    const double top = TITLE_HEIGHT + BORDER;
    // Window and edges start below the title bar and top edge, at y 27, the same offset that the
    // mask and background use in _draw.
    _window->setPosition(BORDER, top);
    _leftBorder->setPosition(0, top);
    _rightBorder->setPosition(BORDER + _window->width(), top);
}

void WindowBorder::_draw() {
    const double innerW = std::max(0.0, _w - 2 * BORDER);
    const double innerH = std::max(0.0, _h - TITLE_HEIGHT - 2 * BORDER);
    auto& m = _mask->graphics();
    // The mask follows the frame's size: the whole frame when maximized, otherwise the area inside
    // the edges.
    m.clear();
    m.beginFill(0, 1);
    if (_maximized) m.drawRect(0, 0, _w, _h);
    else m.drawRect(BORDER, TITLE_HEIGHT + BORDER, innerW, innerH);
    m.endFill();

    auto& g = graphics();
    g.clear();
    if (_maximized) {
        // Clearing these removes their press areas, so a maximized frame can be neither dragged
        // nor resized.
        _dragDetector->graphics().clear();
        _leftBorder->graphics().clear();
        _rightBorder->graphics().clear();
        return;
    }
    transparentRect(_dragDetector->graphics(), 0, 0, _w, _h);
    // The edge colour fills the whole frame, then the background covers the inside, which leaves a
    // rim of 5 and the title bar in the edge colour.
    _style.getFillByID(_focused ? "borderFocused" : "border").beginFill(g);
    g.drawRect(0, 0, _w, _h);
    g.endFill();
    _style.getFillByID("bg").beginFill(g);
    g.drawRect(BORDER, TITLE_HEIGHT + BORDER, innerW, innerH);
    g.endFill();
    transparentRect(_leftBorder->graphics(), 0, 0, BORDER, innerH);
    transparentRect(_rightBorder->graphics(), 0, 0, BORDER, innerH);
}

void WindowBorder::_applyTitleFormat() {
    const XMLTextFormat format = _style.getTextFormatByID("title");
    rt::TextFormat text = format.toTextFormat();
    // The title is centred whatever alignment the theme's format has.
    text.align = rt::TextAlign::Center;
    _txtTitle->setDefaultTextFormat(text);
    _txtTitle->setAlpha(StyleValue::drawable(format.alpha()));
    _txtTitle->setText(_title);
}

void WindowBorder::_updateGraphics() {
    // The colours are read from _style at every draw, but the title's format is applied just once,
    // so a theme change has to apply it again.
    _style = themeStyle("contentDisplay.window");
    if (_txtTitle) _applyTitleFormat();
    invalidate();
}

// --- Buttons ---

void WindowBorder::handlerButton(rt::Event& event) {
    if (finalized()) return;
    auto hold = self(); // the track may release the frame on what it sends
    auto* target = event.currentTarget();
    if (_btnClose && target == _btnClose.get()) {
        dispatchEvent(rt::Event(WindowsTrack::CLOSE));
    } else if (_btnSideBySide && target == _btnSideBySide.get()) {
        dispatchEvent(WindowTrackEvent(WindowTrackEvent::SIDE_BY_SIDE));
    } else if (_btnMaximize && target == _btnMaximize.get()) {
        // Maximizes before announcing it, so the track's handler finds the frame already in its
        // new state.
        maximize();
        dispatchEvent(WindowTrackEvent(WindowTrackEvent::MAXIMIZED));
    }
}

// --- Dragging and resizing ---

double WindowBorder::_pointerInTrack() const {
    // Falls back to the parent's coordinates, then to the frame's own, when the track is gone.
    if (auto track = _parent.lock()) return track->mouseX();
    return parent() ? parent()->mouseX() : mouseX();
}

void WindowBorder::handlerDragPress(rt::MouseEvent&) {
    if (!_focused || _maximized || finalized()) return;
    _endGesture();
    // The press point stays within the track: x from -press to client width - press.
    const double press = mouseX();
    startDrag(false, rt::Rect{-press, y(), _clientWidth(), 0});
    _gesture = Gesture::Drag;
    _listenStage(true);
}

void WindowBorder::handlerLeftPress(rt::MouseEvent&) {
    if (_maximized || finalized()) return;
    _endGesture();
    // Remembers how far inside the edge the press fell, so the edge does not jump to the pointer
    // at the first move.
    _offsetX = mouseX();
    _startRect = {x(), y(), _w, _h};
    _gesture = Gesture::LeftEdge;
    _listenStage(true);
}

void WindowBorder::handlerRightPress(rt::MouseEvent&) {
    if (_maximized || finalized()) return;
    _endGesture();
    // Here the offset is the distance from the pointer to the right side: pressed at 397 in a
    // frame 400 wide it is 3, and a pointer at 447 then gives a width of 450.
    _offsetX = _w - mouseX();
    _startRect = {x(), y(), _w, _h};
    _gesture = Gesture::RightEdge;
    _listenStage(true);
}

void WindowBorder::handlerStageMove(rt::MouseEvent&) {
    if (finalized()) return;
    if (_gesture == Gesture::LeftEdge) {
        // The right side stays where it was at the press. For a frame at x 100 and 400 wide it is
        // 500, so the left side stops at 250, where the width is MIN_WIDTH. The pointer is read in
        // the track's coordinates because the frame itself moves under it.
        const double newX = std::min(_pointerInTrack() - _offsetX, _startRect.right() - MIN_WIDTH);
        setX(newX);
        setSize(_startRect.right() - newX, _h);
    } else if (_gesture == Gesture::RightEdge) {
        // The frame's x does not change here, so its own mouse coordinate is steady enough to
        // measure by.
        setSize(std::max(MIN_WIDTH, mouseX() + _offsetX), _h);
    }
}

void WindowBorder::handlerStageRelease(rt::MouseEvent&) {
    if (finalized()) return;
    // Saved first, since _endGesture sets the gesture back to None.
    const Gesture ended = _gesture;
    _endGesture();
    // An edge resize keeps the width it reached.
    if (ended == Gesture::LeftEdge || ended == Gesture::RightEdge) setNormalWidth(_w);
}

void WindowBorder::_listenStage(bool on) {
    if (!on) {
        globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_MOVE, this, &WindowBorder::handlerStageMove);
        globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, this, &WindowBorder::handlerStageRelease);
        return;
    }
    auto self = std::static_pointer_cast<WindowBorder>(this->self());
    // startDrag moves the frame by itself, so a drag needs only the release. The gesture must
    // therefore be set before this is called.
    if (_gesture != Gesture::Drag)
        globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_MOVE, self, &WindowBorder::handlerStageMove);
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_UP, self, &WindowBorder::handlerStageRelease);
}

void WindowBorder::_endGesture() {
    // Makes the call harmless when nothing is under way; each press handler calls it to end a
    // leftover gesture before starting its own.
    if (_gesture == Gesture::None) return;
    if (_gesture == Gesture::Drag) stopDrag();
    _gesture = Gesture::None;
    _listenStage(false);
}
