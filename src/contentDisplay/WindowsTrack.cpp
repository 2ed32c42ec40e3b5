/*
 * Keeps the open windows, each inside a WindowBorder child, and decides which has the focus, which
 * remain and how they are laid out. There is no separate list: borders() reads the children
 * afresh, and the last child is the topmost frame. Frames report presses and buttons through
 * listeners set by listenBorder, and the handlers answer by focusing, removing or arranging
 * windows. Closing all windows is a wait of its own, tracked in _closing until the last one has
 * announced its close.
 */
#include "contentDisplay/WindowsTrack.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "app/numberedMessage.h"
#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/WindowBorder.h"
#include "framework/core/create.h"
#include "framework/events/ContentWindowEvent.h"
#include "framework/events/WindowTrackEvent.h"
#include "framework/logging/Level.h"
#include "runtime/input/MouseEvent.h"

#include <algorithm>

namespace {

const char* const BORDER_KEY = "trackBorder";
const char* const CLOSING_KEY = "trackClosing";

} // namespace

// The track itself takes no presses; its frames still do.
WindowsTrack::WindowsTrack() { rt::Sprite::setMouseEnabled(false); }

WindowsTrack::~WindowsTrack() = default;

void WindowsTrack::_clearListeners() {
    UIObject::_clearListeners();
    for (const auto& border : borders()) listenBorder(border, false);
    stopListeningToClosing();
}

void WindowsTrack::_destoryUI() {
    UIObject::_destoryUI();
    _focusedBorder.reset();
    // borders() returns a copy, so frames can be removed during the loop. Finalizing a frame
    // finalizes its window too.
    for (const auto& border : borders()) {
        removeChild(border.get());
        border->finalize();
    }
}

// --- Frames ---

std::vector<std::shared_ptr<WindowBorder>> WindowsTrack::borders() const {
    std::vector<std::shared_ptr<WindowBorder>> out;
    for (const auto& child : children())
        if (auto border = std::dynamic_pointer_cast<WindowBorder>(child)) out.push_back(std::move(border));
    return out;
}

int WindowsTrack::windowsCount() const { return static_cast<int>(borders().size()); }

std::shared_ptr<WindowBorder> WindowsTrack::borderOf(const std::shared_ptr<IContentWindow>& window) const {
    // Finds the frame through the window's parent. A null window, one that is not in a frame and
    // one framed in another track all give null.
    auto* object = window ? dynamic_cast<rt::DisplayObject*>(window.get()) : nullptr;
    auto* border = object ? dynamic_cast<WindowBorder*>(object->parent()) : nullptr;
    if (!border || border->parent() != this) return nullptr;
    return std::static_pointer_cast<WindowBorder>(border->self());
}

void WindowsTrack::listenBorder(const std::shared_ptr<WindowBorder>& border, bool on) {
    const rt::ListenerId id{this, BORDER_KEY};
    const char* types[] = {rt::MouseEvent::MOUSE_DOWN, CLOSE, WindowTrackEvent::SIDE_BY_SIDE,
                           WindowTrackEvent::MAXIMIZED};
    if (!on) {
        for (const char* type : types) border->removeEventListener(type, id);
        return;
    }
    // The listeners live in the frame itself, so they capture a plain pointer; a shared one would
    // form a cycle and keep the frame alive.
    WindowBorder* frame = border.get();
    border->addEventListener(rt::MouseEvent::MOUSE_DOWN, id, [this, frame](rt::Event&) { handlerBorderPress(*frame); });
    border->addEventListener(CLOSE, id, [this, frame](rt::Event&) { handlerBorderClose(*frame); });
    border->addEventListener(WindowTrackEvent::SIDE_BY_SIDE, id, [this](rt::Event&) { sideBySideWindows(); });
    border->addEventListener(WindowTrackEvent::MAXIMIZED, id,
                             [this, frame](rt::Event&) { handlerBorderMaximized(*frame); });
}

void WindowsTrack::addWindow(const std::shared_ptr<ContentWindow>& window, const std::string& name, bool focus) {
    // At MAX_WINDOWS the request is dropped without a log entry or an event.
    if (!window || finalized() || windowsCount() >= MAX_WINDOWS) return;
    auto border = create<WindowBorder>(window, std::static_pointer_cast<WindowsTrack>(self()), name);
    listenBorder(border, true);
    border->setName(name);
    // Stored before maximizing, so a later restore has a width to return to.
    border->setNormalWidth(DEFAULT_WINDOW_WIDTH);
    border->maximize();
    addChild(border);
    // Sized before it was in the tree: its layout is asked for now.
    border->invalidate();
    dispatchEvent(WindowTrackEvent(WindowTrackEvent::CREATE_WINDOW, false, false, window));
    if (focus) setFocusedWindow(window);
}

void WindowsTrack::removeWindow(const std::shared_ptr<IContentWindow>& window) {
    auto border = borderOf(window);
    if (!border) return;
    // Layers store what they show before the window goes.
    if (auto content = border->window()) content->beforeLeave();
    // A listener of that may have taken the window away already.
    if (border->parent() != this) return;
    listenBorder(border, false);
    // Leaves the track without a focused frame; choosing the next one is up to the caller, as
    // handlerBorderClose does.
    if (_focusedBorder == border) _focusedBorder.reset();
    removeChild(border.get());
    border->finalize();
}

std::shared_ptr<IContentWindow> WindowsTrack::getWindow(int index) const {
    // The index is the stacking position, so it changes with the focus: of two windows, focusing
    // number 0 makes it number 1.
    const auto all = borders();
    const int count = static_cast<int>(all.size());
    if (index < 0 || index >= count) {
        if (logger)
            logger->log(numberedMessage("10007", Level::WARNING, CodeLocation("WindowsTrack", "getWindow"),
                                        std::nullopt, {index, 0, count - 1}));
        return nullptr;
    }
    return all[index]->window();
}

std::shared_ptr<IContentWindow> WindowsTrack::getIdleWindow() const {
    const auto all = borders();
    // A single window is never idle, even without the focus. Among several, the lowest one without
    // the focus is given.
    if (all.size() < 2) return nullptr;
    for (const auto& border : all)
        if (border != _focusedBorder) return border->window();
    return nullptr;
}

// --- Focus ---

std::shared_ptr<ContentWindow> WindowsTrack::focusedWindow() const {
    return _focusedBorder ? _focusedBorder->window() : nullptr;
}

void WindowsTrack::setFocusedWindow(const std::shared_ptr<IContentWindow>& window) {
    if (finalized()) return;
    auto border = borderOf(window);
    if (border && border != _focusedBorder) {
        // The old frame loses the focus before the new one gets it, so two windows' tools are not
        // on together.
        if (_focusedBorder) _focusedBorder->setFocused(false);
        _focusedBorder = border;
        border->setFocused(true);
        // Raising the frame to the top also makes it the one that handlerBorderClose finds last in
        // the list.
        setChildIndex(border, numChildren() - 1);
    }
    // Sent even when the focus did not change or the window has no frame here.
    dispatchEvent(ContentWindowEvent(ContentWindowEvent::GOT_FOCUS));
}

void WindowsTrack::handlerBorderPress(WindowBorder& border) {
    if (&border != _focusedBorder.get()) setFocusedWindow(border.window());
}

// --- A frame's buttons ---

void WindowsTrack::handlerBorderClose(WindowBorder& border) {
    // Removing the window finalizes the frame while its own event is still being handled, so a
    // reference is held until the end.
    auto hold = std::static_pointer_cast<WindowBorder>(border.self());
    border.setFocused(false);
    removeWindow(border.window());
    const auto rest = borders();
    if (rest.empty()) return;
    // The topmost remaining frame takes over the focus and fills the track.
    const auto& top = rest.back();
    setFocusedWindow(top->window());
    top->maximize();
}

void WindowsTrack::handlerBorderMaximized(WindowBorder& border) {
    auto hold = std::static_pointer_cast<WindowBorder>(border.self());
    auto all = borders();
    // The list is a snapshot, so removing frames from the track does not disturb the loop.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->get() != &border) removeWindow((*it)->window());
    // The press on its button focuses it; a frame left alone without the
    // focus would keep its window's tools off.
    if (!_focusedBorder && border.parent() == this) setFocusedWindow(border.window());
}

// --- Layouts ---

void WindowsTrack::sideBySideWindows() {
    auto all = borders();
    if (all.empty() || finalized()) return;
    // Three frames on a track 900 wide get 300 each, at x 0, 300 and 600.
    const double column = _w / static_cast<double>(all.size());
    // Keeps the left-to-right order the user sees; frames at the same x, such as maximized ones at
    // 0, stay in stacking order.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->x() < b->x(); });
    for (size_t i = 0; i < all.size(); ++i) {
        // restore must come first: it ends the maximized state and sets its own x and width, which
        // the next two calls replace.
        all[i]->restore();
        all[i]->setSize(column, _h);
        all[i]->setX(column * static_cast<double>(i));
    }
}

void WindowsTrack::closeAllWindow() {
    if (finalized()) return;
    auto hold = self();
    // A second call starts over: the earlier wait is dropped without sending its close.
    stopListeningToClosing();
    for (const auto& border : borders())
        if (auto window = border->window()) _closing.push_back({window.get(), window});
    // Nothing to wait for: done at once.
    if (_closing.empty()) {
        dispatchEvent(rt::Event(CLOSE));
        return;
    }
    // Every window is listed and listened to before the first is closed. A window may announce its
    // close at once, and with a partly filled list the track would report itself done too early.
    for (const auto& closing : _closing) {
        ContentWindow* window = closing.window;
        window->addEventListener(CLOSE, rt::ListenerId{this, CLOSING_KEY},
                                 [this, window](rt::Event&) { handlerWindowClose(*window); });
    }
    // Works on a copy because handlerWindowClose erases entries from _closing.
    for (const auto& closing : std::vector(_closing)) {
        auto window = closing.alive.lock();
        // One released meanwhile by a listener closes no more: it counts as closed.
        if (window && !window->finalized()) window->close();
        else handlerWindowClose(*closing.window);
    }
}

void WindowsTrack::handlerWindowClose(ContentWindow& window) {
    auto it = std::find_if(_closing.begin(), _closing.end(), [&](const Closing& c) { return c.window == &window; });
    // A window already counted is ignored, so a repeated close cannot send the track's own close
    // twice.
    if (it == _closing.end()) return;
    if (auto alive = it->alive.lock()) alive->removeEventListener(CLOSE, rt::ListenerId{this, CLOSING_KEY});
    _closing.erase(it);
    if (_closing.empty()) dispatchEvent(rt::Event(CLOSE));
}

void WindowsTrack::stopListeningToClosing() {
    for (const auto& closing : _closing)
        if (auto window = closing.alive.lock()) window->removeEventListener(CLOSE, rt::ListenerId{this, CLOSING_KEY});
    _closing.clear();
}

void WindowsTrack::setSize(double width, double height) {
    UIObject::setSize(width, height);
    // Sent after the new size is stored, because the frames size themselves by the track in answer
    // to it.
    dispatchEvent(rt::Event(RESIZE));
}
