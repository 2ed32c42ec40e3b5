#pragma once

#include "framework/core/IObject.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>
#include <string>

class ContentWindow;
class Housebar;
class IBook;
class ICover;
class WindowsTrack;

namespace rt {
class Event;
class Stage;
} // namespace rt

// The reading screen, so far the least the bookshelf and the flow need of
// it: the title bar on the interface layer below which lies the windows
// track, `show`, `hide` (which closes every window and announces "close"
// once the track has closed them) and `openBook`, whose window opens the
// book, takes the focus and announces "pageLoaded" once its first view is
// in. The toolbar, the indexes and a second window come later. `finalize`
// is safe before `init`.
class EBook : public rt::EventDispatcher, public IObject {
public:
    static constexpr const char* INIT = "init";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* STATUS_READY = "ready";
    static constexpr const char* STATUS_REST = "rest";

    EBook();
    ~EBook() override;

    // Builds the reading screen (hidden) on the stage, then announces "init".
    void init(const std::shared_ptr<rt::Stage>& stage);
    bool inited() const { return inited_; }

    // A new window in the track, named "window" + its number when no name is
    // given.
    std::shared_ptr<ContentWindow> createContentWindow(const std::string& name = "");
    void show();
    void hide();
    // Opens the book in the window at that index; a missing window is
    // reported (10024) and nothing opens.
    void openBook(const std::shared_ptr<IBook>& book, int windowIndex = 0, const std::shared_ptr<ICover>& cover = nullptr,
                  int initPageIndex = 1, int pagesPerView = 2);

    const std::shared_ptr<Housebar>& housebar() const { return _housebar; }
    const std::shared_ptr<WindowsTrack>& contentWindowsTrack() const { return _track; }
    const std::string& status() const { return _status; }
    bool shown() const;
    // Some window of the track shows a book.
    bool showsBook() const;

    void finalize() override;

private:
    void handlerResize(rt::Event& event);
    void handlerWindowOpen(rt::Event& event);
    void handlerTrackClose(rt::Event& event);
    void layOut();

    std::weak_ptr<rt::Stage> stage_;
    std::shared_ptr<Housebar> _housebar;
    std::shared_ptr<WindowsTrack> _track;
    std::string _status = STATUS_REST;
    bool inited_ = false;
};
