/*
 * Runs the reading screen: a track of book windows below a title bar, a toolbar that slides in
 * from the bottom edge, and indexes of pages and resources just above it. init builds the parts
 * and lays them out, show and hide switch between READY and REST, and openBook puts a book into a
 * window. Adding a window leads through the bookshelf: a flag set by the command makes hide keep
 * the open windows and openBook create another. A stage resize is laid out on the stage's next
 * render event, a toolbar resize at once.
 */
#include "app/EBook.h"

#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "app/commander.h"
#include "app/globalEventDispatcher.h"
#include "app/ground.h"
#include "app/PageView.h"
#include "app/numberedMessage.h"
#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/PopupView.h"
#include "contentDisplay/WindowBorder.h"
#include "contentDisplay/WindowsTrack.h"
#include "display/Housebar.h"
#include "display/resourceIndex/ResourcesView.h"
#include "extensions/audioPlayer/UAudioPlayer.h"
#include "extensions/drawingTool/UDrawingTool.h"
#include "extensions/resourceTool/UResourceTool.h"
#include "extensions/videoPlayer/UVideoPlayer.h"
#include "framework/application/FlowStep.h"
#include "framework/content/IBook.h"
#include "framework/content/IBookMetadata.h"
#include "framework/content/INeedle.h"
#include "framework/content/ISpine.h"
#include "framework/core/create.h"
#include "framework/events/CommandEvent.h"
#include "framework/events/Commands.h"
#include "framework/events/ContentWindowEvent.h"
#include "framework/effects/MoveTransition.h"
#include "framework/events/FlowEvent.h"
#include "framework/logging/Level.h"
#include "framework/theme/XMLTextFormat.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "tools/FeaturePanel.h"
#include "tools/FeaturePanelStatus.h"
#include "tools/FloatContainer.h"
#include "tools/PagingController.h"
#include "tools/PresentExtensions.h"

#include <algorithm>

namespace {

constexpr const char* CLASS = "EBook";
// Keys for listeners that are lambdas: these cannot be named by a method pointer, so owner and key
// together identify them when they are removed.
constexpr const char* OPEN_KEY = "readerWindowOpen";
constexpr const char* TOOLBAR_KEY = "readerToolbar";

// A missing book or missing metadata gives an empty title, so callers need no check of their own.
std::string titleOf(const std::shared_ptr<IBook>& book) {
    auto metadata = book ? book->metadata() : nullptr;
    return metadata ? metadata->title() : "";
}

// Without an initialised ground the parts are still built and usable, just not attached to the
// interface.
void addToInterface(const rt::DisplayObjectPtr& item) {
    if (ground::inited()) ground::addChild(item);
}

void removeFromInterface(const rt::DisplayObjectPtr& item) {
    if (item && ground::inited() && ground::contains(item)) ground::removeChild(item);
}

} // namespace

EBook::EBook() = default;

EBook::~EBook() { finalize(); }

// --- Building ---

void EBook::init(const std::shared_ptr<rt::Stage>& stage) {
    // A second call would build every part twice, and a finalized screen cannot be brought back.
    if (_inited || _finalized) return;
    _stage = stage;
    if (stage) {
        stage->addEventListener(rt::DisplayEvents::RENDER, this, &EBook::handlerStageRender);
        stage->addEventListener(rt::DisplayEvents::RESIZE, this, &EBook::handlerStageResize);
    }

    // The track stays invisible and its children deaf to the pointer until show() turns both on.
    _windowsTrack = create<WindowsTrack>();
    _windowsTrack->setMouseChildren(false);
    _windowsTrack->addEventListener(ContentWindowEvent::GOT_FOCUS, this, &EBook::handlerGotFocus);
    _windowsTrack->setVisible(false);
    addToInterface(_windowsTrack);

    // Must come before the transition, the extensions and the first layout, which all use the
    // toolbar made here. Without a stage the start height is 0.
    _buildToolbar(stage ? stage->stageHeight() : 0);

    _resourceIndex = std::make_shared<ResourcesView>();
    addToInterface(_resourceIndex);
    _pagesIndex = create<PageView>();
    addToInterface(_pagesIndex);

    _housebarTransitionContainer = std::make_shared<rt::Sprite>();
    _housebarTransitionContainer->setMouseEnabled(false);
    _housebarTransitionContainer->setY(0);
    addToInterface(_housebarTransitionContainer);
    _housebar = create<Housebar>();
    _setHousebarTitle("");
    _housebar->hide(false);
    _housebarTransitionContainer->addChild(_housebar);

    // Moves the toolbar inside its container, not the container itself, so render() can reposition
    // the container without disturbing a slide.
    _toolbarTransition = std::make_shared<MoveTransition>(_featurePanel, ground::inited() ? ground::frameRate() : 60,
                                                          ground::LOGICAL_FRAME_RATE);
    _toolbarTransition->addEventListener(MoveTransition::COMPLETE, rt::ListenerId{this, TOOLBAR_KEY},
                                         [this](rt::Event& e) { handlerToolbarSlid(e); });

    commander::addCommandListener(Commands::WINDOW_ADD, this, &EBook::handlerWindowAdd);

    _addExtensions();
    // The first layout runs before INIT goes out, so its listeners find the parts placed if there
    // is a stage.
    render();
    _popup = std::make_shared<PopupView>();
    _inited = true;
    dispatchEvent(rt::Event(INIT));
}

void EBook::_buildToolbar(double stageHeight) {
    _featurePanelTransitionContainer = std::make_shared<rt::Sprite>();
    // Only the toolbar in it takes the pointer.
    _featurePanelTransitionContainer->setMouseEnabled(false);
    _featurePanelTransitionContainer->setVisible(false);
    // The container's origin lies on the stage's bottom edge, which puts the toolbar at y 0 just
    // out of sight. On a stage 600 high it starts at 600, and show() lifts it by FEATURE_PANEL_H.
    _featurePanelTransitionContainer->setY(stageHeight);
    addToInterface(_featurePanelTransitionContainer);
    _featurePanel = create<FeaturePanel>();
    _featurePanel->addEventListener(FeaturePanel::RESIZE, rt::ListenerId{this, TOOLBAR_KEY},
                                    [this](rt::Event& e) { handlerFeaturePanelResize(e); });
    _featurePanel->setY(0);
    _featurePanelTransitionContainer->addChild(_featurePanel);
}

void EBook::_addExtensions() {
    // The video player is a widget: it gets no slot but lives with the toolbar.
    _extensions = {create<UAudioPlayer>(""), create<UDrawingTool>(""), create<UResourceTool>(""),
                   create<UVideoPlayer>("")};
    for (const auto& ext : _extensions) _featurePanel->presentsExtsContainer()->addExtension(ext);
}

void EBook::_setHousebarTitle(const std::string& title) {
    if (_housebar) _housebar->setTitle(title, Housebar::themeStyle("housebar.title").getTextFormatByID("text"));
}

// --- Layout ---

void EBook::invalidate() {
    _invalidate = true;
    if (auto stage = _stage.lock()) stage->invalidate();
}

// Places everything from the stage's current size and the toolbar's status. It needs both a stage
// and the built parts, and does nothing before that.
void EBook::render() {
    auto stage = _stage.lock();
    if (!stage || !_windowsTrack) return;
    const double w = stage->stageWidth();
    const double h = stage->stageHeight();
    _featurePanel->setX(0);
    _featurePanel->setSize(w, FEATURE_PANEL_H);
    _featurePanel->render();
    // The room kept free at the bottom follows the toolbar's status, while the size handed to the
    // toolbar above is the same in each status.
    const double bottom = featurePanelHeight();
    _housebar->setWidth(w);
    _windowsTrack->setPosition(0, HOUSE_BAR_H - TRACK_OVERLAP);
    // Makes the track end exactly where the toolbar's room begins: its top plus this height equals
    // h - bottom. On a stage too small for both bars the height stops at 0 instead of turning
    // negative.
    const double trackHeight = std::max(0.0, h - bottom - (HOUSE_BAR_H - TRACK_OVERLAP));
    _windowsTrack->setSize(w, trackHeight);
    _resourceIndex->setPosition(SPAN, h - bottom - SPAN);
    _pagesIndex->setPosition(SPAN, h - bottom - SPAN);
    _pagesIndex->setSize(w - 2 * SPAN, std::max(0.0, trackHeight - 2 * SPAN));
    _featurePanelTransitionContainer->setY(h);
}

double EBook::featurePanelHeight() const {
    const std::string status = _featurePanel ? _featurePanel->status() : FeaturePanelStatus::NORMAL;
    if (status == FeaturePanelStatus::CLOSED) return FEATURE_PANEL_CLOSED_H;
    if (status == FeaturePanelStatus::ALL_EXTENSIONS) return FEATURE_PANEL_ALL_H;
    return FEATURE_PANEL_H;
}

void EBook::handlerFeaturePanelResize(rt::Event&) { render(); }

// COMPLETE comes after sliding in as well as out, so the status decides: only at REST may the
// container vanish.
void EBook::handlerToolbarSlid(rt::Event&) {
    if (_status == REST && _featurePanelTransitionContainer) _featurePanelTransitionContainer->setVisible(false);
}

void EBook::handlerStageResize(rt::Event&) { invalidate(); }

// The flag filters out render events that were not asked for here. It is cleared before the
// layout, so an invalidate() made during render() or by a RESIZE listener is kept for the next
// event.
void EBook::handlerStageRender(rt::Event&) {
    if (!_invalidate) return;
    _invalidate = false;
    render();
    dispatchEvent(rt::Event(RESIZE));
}

// --- Windows ---

std::shared_ptr<ContentWindow> EBook::createContentWindow(const std::string& name) {
    if (!_windowsTrack || _finalized) return nullptr;
    // Unnamed windows are numbered from the current count: with two open, the next is "window3".
    const std::string windowName =
        name.empty() ? "window" + std::to_string(_windowsTrack->windowsCount() + 1) : name;
    auto window = create<ContentWindow>();
    window->setName(windowName);
    // The listener is stored in the window itself; a shared pointer in it would keep the window
    // alive for good.
    std::weak_ptr<ContentWindow> weak = window;
    window->addEventListener(ContentWindowEvent::OPEN, rt::ListenerId{this, OPEN_KEY},
                             [this, weak](rt::Event&) { handlerWindowOpen(weak); });
    _windowsTrack->addWindow(window, windowName);
    // Refused by a full track: nobody else would release it.
    if (!_windowsTrack->borderOf(window)) {
        window->finalize();
        return nullptr;
    }
    return window;
}

void EBook::handlerWindowOpen(const std::weak_ptr<ContentWindow>& window) {
    if (auto opened = window.lock(); opened && _windowsTrack) _windowsTrack->setFocusedWindow(opened);
}

// Brings title, both indexes and paging wheel over to the focused window's book. A window still
// without a book changes nothing, and a book without a spine leaves the wheel as it was.
void EBook::handlerGotFocus(rt::Event&) {
    auto window = _windowsTrack ? _windowsTrack->focusedWindow() : nullptr;
    if (!window || !window->book()) return;
    _setHousebarTitle(titleOf(window->book()));
    _pagesIndex->openBook(window->book(), window);
    _resourceIndex->load(window->book());
    auto spine = window->book()->spine();
    if (auto wheel = _featurePanel->pagingController(); wheel && spine) wheel->setNeedle(spine->needle());
}

void EBook::openBook(const std::shared_ptr<IBook>& book, int windowIndex, const std::shared_ptr<ICover>& cover,
                     int initPageIndex, int blockSize) {
    if (!_windowsTrack || _finalized || !book) return;
    // Remembered up front because the flag is cleared further down, yet still chooses the window
    // here and the arrangement at the end.
    const bool adding = _creatingWindow;
    std::shared_ptr<IContentWindow> window;
    if (adding) {
        window = createContentWindow();
    } else {
        // Removes from the back so that the indexes still to be visited do not shift: with three
        // windows, 2 goes first, then 1. Window 0 stays and is reused.
        for (int i = _windowsTrack->windowsCount() - 1; i >= 1; --i)
            _windowsTrack->removeWindow(_windowsTrack->getWindow(i));
        window = _windowsTrack->getWindow(windowIndex);
        if (auto border = _windowsTrack->borderOf(window)) border->maximize();
    }
    // Reached when the track refused a new window or has none at windowIndex; the book is then not
    // opened.
    if (!window) {
        auto metadata = book->metadata();
        if (debug)
            debug->throwError(numberedMessage("10024", Level::SEVERE, CodeLocation(CLASS, "openBook"), std::nullopt,
                                              {metadata ? metadata->ISBN().value_or("") : "", windowIndex}));
        return;
    }
    _setHousebarTitle(titleOf(book));
    window->openBook(book, cover, initPageIndex, blockSize);
    if (auto border = _windowsTrack->borderOf(window)) border->setTitle(titleOf(book));
    _pagesIndex->render();
    _resourceIndex->render();
    if (adding) {
        _creatingWindow = false;
        // Comes last, once the added window has its book and title.
        _windowsTrack->sideBySideWindows();
    }
}

void EBook::handlerWindowAdd(CommandEvent&) {
    if (!_windowsTrack || _windowsTrack->windowsCount() >= WindowsTrack::MAX_WINDOWS) return;
    // Set before the flow is told to go to the bookshelf, because that may hide this screen within
    // the same call, and hide() reads the flag to decide whether the windows survive.
    _creatingWindow = true;
    globalEventDispatcher::dispatchEvent(FlowEvent(FlowEvent::GOTO, std::string(FlowStep::BOOKSHELF)));
}

// Asks the windows, not the status: while a window is being added the screen is hidden, yet the
// books kept open still count.
bool EBook::showsBook() const {
    if (!_windowsTrack) return false;
    for (const auto& border : _windowsTrack->borders())
        if (border->window() && border->window()->book()) return true;
    return false;
}

// --- Showing and hiding ---

void EBook::show() {
    if (!_windowsTrack || _finalized) return;
    _featurePanelTransitionContainer->setVisible(true);
    FloatContainer::setAllVisible(true);
    // The offset is relative to the container on the bottom edge: minus the toolbar's height
    // brings it fully into view, and 0 in hide() sends it back below.
    _toolbarTransition->moveTo(0, -FEATURE_PANEL_H, TRANSITION_SPEED);
    _windowsTrack->setMouseChildren(true);
    _windowsTrack->setVisible(true);
    // A window kept open while hidden gets its tools back.
    if (auto border = _windowsTrack->focusedBorder(); border && border->window() && border->window()->book())
        border->window()->setFocused(border->focused());
    _status = READY;
}

void EBook::hide() {
    if (!_windowsTrack || _finalized) return;
    // A CLOSE listener may drop the last reference to this screen; the hold keeps it alive until
    // the method returns. If no shared pointer owns it, the lock just gives null.
    auto hold = weak_from_this().lock();
    _toolbarTransition->moveTo(0, 0, TRANSITION_SPEED);
    _windowsTrack->setMouseChildren(false);
    _featurePanel->closeAll();
    FloatContainer::setAllVisible(false);
    if (_creatingWindow) {
        // The windows stay open behind the bookshelf: no gestures, no commands.
        for (const auto& border : _windowsTrack->borders())
            if (border->window()) border->window()->setFocused(false);
        _finishHiding();
        return;
    }
    // Registered before closing starts, so CLOSE is caught even if the track sends it from within
    // closeAllWindow().
    _windowsTrack->addEventListener(WindowsTrack::CLOSE, this, &EBook::handlerTrackClose);
    _windowsTrack->closeAllWindow();
}

// Serves one hide() only. Left registered, it would run the hiding steps again whenever the track
// closed later.
void EBook::handlerTrackClose(rt::Event&) {
    if (_windowsTrack) _windowsTrack->removeEventListener(WindowsTrack::CLOSE, this, &EBook::handlerTrackClose);
    _finishHiding();
}

void EBook::_finishHiding() {
    _setHousebarTitle("");
    _status = REST;
    if (_pagesIndex) {
        _pagesIndex->hideBookmark();
        _pagesIndex->hidePages();
    }
    if (_resourceIndex) _resourceIndex->hide();
    if (_windowsTrack) _windowsTrack->setVisible(false);
    // Sent last, so listeners find the screen already at REST with its indexes and windows hidden.
    dispatchEvent(rt::Event(CLOSE));
}

// --- Release ---

void EBook::finalize() {
    // The destructor calls this too, and the flag is set before any work, so a repeated or nested
    // call returns at once.
    if (_finalized) return;
    _finalized = true;
    // The listeners point to this object without owning it, so they have to be off before it is
    // destroyed.
    if (auto stage = _stage.lock()) {
        stage->removeEventListener(rt::DisplayEvents::RENDER, this, &EBook::handlerStageRender);
        stage->removeEventListener(rt::DisplayEvents::RESIZE, this, &EBook::handlerStageResize);
    }
    _stage.reset();
    commander::removeCommandListener(Commands::WINDOW_ADD, this, &EBook::handlerWindowAdd);
    if (_windowsTrack) {
        // Detached before the track is finalized, so that events raised while it shuts down no
        // longer reach this screen.
        _windowsTrack->removeListenersOf(this);
        for (const auto& border : _windowsTrack->borders())
            if (auto window = border->window()) window->removeListenersOf(this);
        removeFromInterface(_windowsTrack);
        // Frames and windows go with it: their commands, needles, timers and touch input.
        _windowsTrack->finalize();
    }
    if (_toolbarTransition) {
        _toolbarTransition->removeEventListener(MoveTransition::COMPLETE, rt::ListenerId{this, TOOLBAR_KEY});
        _toolbarTransition->finalize();
    }
    if (_featurePanel) {
        _featurePanel->removeEventListener(FeaturePanel::RESIZE, rt::ListenerId{this, TOOLBAR_KEY});
        // Its slots, the floating holders and a drag under way go with it.
        _featurePanel->finalize();
        if (_featurePanel->parent()) _featurePanel->parent()->removeChild(_featurePanel);
    }
    removeFromInterface(_featurePanelTransitionContainer);
    // Released after the toolbar, whose slots were given these extensions.
    for (const auto& ext : _extensions) ext->finalize();
    _extensions.clear();
    removeFromInterface(_resourceIndex);
    removeFromInterface(_pagesIndex);
    // With every view it keeps: their tiles, thumbnails and registrations.
    if (_pagesIndex) _pagesIndex->finalize();
    if (_housebar) _housebar->finalize();
    removeFromInterface(_housebarTransitionContainer);
    _popup.reset();
}
