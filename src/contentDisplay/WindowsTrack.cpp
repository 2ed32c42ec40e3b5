#include "contentDisplay/WindowsTrack.h"

#include "contentDisplay/BookWindow.h"
#include "framework/events/ContentWindowEvent.h"

#include <algorithm>

WindowsTrack::WindowsTrack() = default;

WindowsTrack::~WindowsTrack() {
    for (const auto& window : _windows) window->removeListenersOf(this);
}

void WindowsTrack::addWindow(const std::shared_ptr<BookWindow>& window, const std::string& name) {
    if (!window) return;
    window->setName(name);
    window->addEventListener(ContentWindowEvent::OPEN, this, &WindowsTrack::handlerWindowOpen);
    _windows.push_back(window);
    addChild(window);
    setSize(_w, _h);
}

void WindowsTrack::removeWindow(const std::shared_ptr<BookWindow>& window) {
    auto it = std::find(_windows.begin(), _windows.end(), window);
    if (it == _windows.end()) return;
    window->removeListenersOf(this);
    window->finalize();
    removeChild(window);
    _windows.erase(it);
    setSize(_w, _h);
}

std::shared_ptr<BookWindow> WindowsTrack::getWindowAt(int index) const {
    if (index < 0 || index >= windowsCount()) return nullptr;
    return _windows[static_cast<std::size_t>(index)];
}

void WindowsTrack::setSize(double width, double height) {
    _w = width;
    _h = height;
    const double each = _windows.empty() ? 0 : width / static_cast<double>(_windows.size());
    for (std::size_t i = 0; i < _windows.size(); ++i) _windows[i]->setX(each * static_cast<double>(i));
}

void WindowsTrack::closeAll() {
    // A close handler may change the list.
    const auto windows = _windows;
    for (const auto& window : windows) window->close();
}

void WindowsTrack::finalize() {
    for (const auto& window : _windows) {
        window->removeListenersOf(this);
        window->finalize();
    }
    _windows.clear();
    _focusedWindow.reset();
    removeChildren();
}

void WindowsTrack::handlerWindowOpen(rt::Event& event) {
    for (const auto& window : _windows)
        if (window.get() == event.currentTarget()) _focusedWindow = window;
}
