#pragma once

#include "runtime/display/Sprite.h"

#include <memory>
#include <string>
#include <vector>

class BookWindow;

namespace rt {
class Event;
}

// The reading screen's windows, side by side; the one that opened a book
// last has the focus.
class WindowsTrack : public rt::Sprite {
public:
    WindowsTrack();
    ~WindowsTrack() override;

    void addWindow(const std::shared_ptr<BookWindow>& window, const std::string& name);
    void removeWindow(const std::shared_ptr<BookWindow>& window);
    const std::vector<std::shared_ptr<BookWindow>>& windows() const { return _windows; }
    std::shared_ptr<BookWindow> getWindowAt(int index) const;
    int windowsCount() const { return static_cast<int>(_windows.size()); }
    // None when no window has the focus.
    std::shared_ptr<BookWindow> focusedWindow() const { return _focusedWindow.lock(); }

    // Lays the windows out side by side over the size.
    void setSize(double width, double height);
    // Closes every window; each announces its close.
    void closeAll();
    // Stops hearing the windows and finalises them.
    void finalize();

private:
    void handlerWindowOpen(rt::Event& event);

    std::vector<std::shared_ptr<BookWindow>> _windows;
    std::weak_ptr<BookWindow> _focusedWindow;
    double _w = 0;
    double _h = 0;
};
