#pragma once

#include "framework/core/IObject.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>
#include <string>
#include <vector>

class CommandEvent;
class ContentWindow;
class FeaturePanel;
class Housebar;
class IExtension;
class MoveTransition;
class IBook;
class IContentWindow;
class ICover;
class PageView;
class PopupView;
class ResourcesView;
class WindowsTrack;

namespace rt {
class Event;
class Sprite;
class Stage;
} // namespace rt

// The reading screen: the title bar along the top, the windows track below
// it with one content window or two side by side, the bottom toolbar with
// the four built-in extensions, and the resource index and page index over
// the track, all on the interface layer. It opens books into windows for
// the flow, follows the focused window to keep the title bar, the page
// index, the resource index and the toolbar's paging wheel on its book, and
// handles "windowAdd", which sends the user to the bookshelf so that the
// next book opens in a second window beside the first.
//
// The toolbar slides up from below the stage's bottom edge on show and back
// down on hide; the track and the page index leave it the height its status
// takes. A stage resize lays the screen out on the next render pass, which
// sends one "resize"; a change of the toolbar's status lays it out at once.
// `finalize` is safe before `init` and releases the track with its frames
// and windows, and the toolbar with its slots, floating holders and a drag
// under way.
class EBook : public rt::EventDispatcher, public IObject {
public:
    static constexpr double HOUSE_BAR_H = 30;
    static constexpr double FEATURE_PANEL_H = 92;
    static constexpr double FEATURE_PANEL_CLOSED_H = 20;
    static constexpr double FEATURE_PANEL_ALL_H = 162;
    static constexpr double SPAN = 5;
    static constexpr double TRANSITION_SPEED = 0.05;
    // The track starts this much above the title bar's lower edge.
    static constexpr double TRACK_OVERLAP = 7;
    static constexpr const char* READY = "ready";
    static constexpr const char* REST = "rest";
    static constexpr const char* STATUS_READY = READY;
    static constexpr const char* STATUS_REST = REST;

    static constexpr const char* INIT = "init";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* RESIZE = "resize";

    EBook();
    ~EBook() override;

    // Builds the reading screen (hidden) on the stage, then announces "init".
    void init(const std::shared_ptr<rt::Stage>& stage);
    bool inited() const { return _inited; }

    // A new window in the track, named "window" + (number of windows + 1)
    // when no name is given; not focused until it opens a book.
    std::shared_ptr<ContentWindow> createContentWindow(const std::string& name = "");
    // Opens the book in the window at that index (after the reduction to one
    // window), or in a new window beside the first after "windowAdd". A
    // missing window is reported (10024) and nothing opens.
    void openBook(const std::shared_ptr<IBook>& book, int windowIndex = 0,
                  const std::shared_ptr<ICover>& cover = nullptr, int initPageIndex = 1, int blockSize = 2);
    void show();
    // Closes every window, then announces "close"; while a window is being
    // added it announces at once and the windows stay open.
    void hide();
    // The layout is due: done on the next render pass.
    void invalidate();
    // Lays the screen out now.
    void render();

    const std::shared_ptr<Housebar>& housebar() const { return _housebar; }
    const std::shared_ptr<WindowsTrack>& contentWindowsTrack() const { return _windowsTrack; }
    const std::shared_ptr<ResourcesView>& resourceIndex() const { return _resourceIndex; }
    const std::shared_ptr<PageView>& pagesIndex() const { return _pagesIndex; }
    const std::shared_ptr<PopupView>& popup() const { return _popup; }
    const std::shared_ptr<FeaturePanel>& featurePanel() const { return _featurePanel; }
    // The toolbar's holder at the stage's bottom edge.
    const std::shared_ptr<rt::Sprite>& featurePanelHolder() const { return _featurePanelTransitionContainer; }
    // The toolbar's height in its present status.
    double featurePanelHeight() const;
    const std::string& status() const { return _status; }
    bool shown() const { return _status == READY; }
    bool creatingWindow() const { return _creatingWindow; }
    // Some window of the track shows a book.
    bool showsBook() const;

    void finalize() override;

private:
    void handlerStageResize(rt::Event& event);
    void handlerStageRender(rt::Event& event);
    void handlerGotFocus(rt::Event& event);
    void handlerTrackClose(rt::Event& event);
    void handlerWindowAdd(CommandEvent& event);
    void handlerWindowOpen(const std::weak_ptr<ContentWindow>& window);
    void handlerFeaturePanelResize(rt::Event& event);
    void handlerToolbarSlid(rt::Event& event);
    void _buildToolbar(double stageHeight);
    void _addExtensions();
    void _finishHiding();
    void _setHousebarTitle(const std::string& title);

    std::weak_ptr<rt::Stage> _stage;
    std::shared_ptr<WindowsTrack> _windowsTrack;
    std::shared_ptr<ResourcesView> _resourceIndex;
    std::shared_ptr<PageView> _pagesIndex;
    std::shared_ptr<rt::Sprite> _housebarTransitionContainer;
    std::shared_ptr<Housebar> _housebar;
    std::shared_ptr<PopupView> _popup;
    std::shared_ptr<rt::Sprite> _featurePanelTransitionContainer;
    std::shared_ptr<FeaturePanel> _featurePanel;
    std::shared_ptr<MoveTransition> _toolbarTransition;
    // The built-in extensions, the video player among them (it has no slot).
    std::vector<std::shared_ptr<IExtension>> _extensions;
    bool _invalidate = false;
    bool _creatingWindow = false;
    bool _inited = false;
    bool _finalized = false;
    std::string _status = REST;
};
