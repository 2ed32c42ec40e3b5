#pragma once

#include "framework/display/UIObject.h"

#include <memory>
#include <string>
#include <vector>

class ContentWindow;
class IContentWindow;
class WindowBorder;

namespace rt { class Event; }

// The area of the reading screen that holds the content windows: at most
// two, each in a WindowBorder, the frames its children in display order
// (the last on top). It knows the focused window, lays two windows side by
// side, closes all windows for the reader and announces each new window
// with WindowTrackEvent "createWindow". It sends ContentWindowEvent
// "gotFocus" on every focus request and the plain "close" once closing all
// windows is done; a "resize" after each setSize re-sizes the frames.
//
// A window that leaves the track (its Close button, the other frame's
// Maximize, removeWindow) first has its layers store what they show: its
// "beforeChangePage" goes out when its view is complete.
class WindowsTrack : public UIObject {
public:
    static constexpr double DEFAULT_WINDOW_WIDTH = 512;
    static constexpr int MAX_WINDOWS = 2;
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* CLOSE = "close";

    WindowsTrack();
    ~WindowsTrack() override;

    // Ignored with two windows in; otherwise framed, maximized, put on top
    // and announced, then focused when asked.
    void addWindow(const std::shared_ptr<ContentWindow>& window, const std::string& name, bool focus = false);
    // Releases the window with its frame; nothing for a window not framed here.
    void removeWindow(const std::shared_ptr<IContentWindow>& window);
    // Warning 10007 and none outside 0 to count - 1.
    std::shared_ptr<IContentWindow> getWindow(int index) const;
    // With two windows, the one that is not focused; else none.
    std::shared_ptr<IContentWindow> getIdleWindow() const;
    std::shared_ptr<ContentWindow> focusedWindow() const;
    void setFocusedWindow(const std::shared_ptr<IContentWindow>& window);
    // Columns of equal width, the frames ordered by x.
    void sideBySideWindows();
    // Closes every window (they stay framed here) and sends "close" once
    // the last has closed.
    void closeAllWindow();

    // The frame holding the window here, or none.
    std::shared_ptr<WindowBorder> borderOf(const std::shared_ptr<IContentWindow>& window) const;
    std::vector<std::shared_ptr<WindowBorder>> borders() const;
    const std::shared_ptr<WindowBorder>& focusedBorder() const { return _focusedBorder; }

    int windowsCount() const;
    double clientWidth() const { return _w; }
    double clientHeight() const { return _h; }
    double defaultWindowWidth() const { return DEFAULT_WINDOW_WIDTH; }
    double defaultWindowHeight() const { return _h; }

    // Takes the size, then sends "resize".
    void setSize(double width, double height) override;
    using UIObject::setSize;

protected:
    void _clearListeners() override;
    void _destoryUI() override;
    void _draw() override {}

private:
    void listenBorder(const std::shared_ptr<WindowBorder>& border, bool on);
    void handlerBorderPress(WindowBorder& border);
    void handlerBorderClose(WindowBorder& border);
    void handlerBorderMaximized(WindowBorder& border);
    void handlerWindowClose(ContentWindow& window);
    void stopListeningToClosing();

    std::shared_ptr<WindowBorder> _focusedBorder;
    // The windows closeAllWindow still waits for: who, and whether still there.
    struct Closing {
        ContentWindow* window;
        std::weak_ptr<ContentWindow> alive;
    };
    std::vector<Closing> _closing;
};
