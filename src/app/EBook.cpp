#include "app/EBook.h"

#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "app/ground.h"
#include "app/numberedMessage.h"
#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/WindowsTrack.h"
#include "display/Housebar.h"
#include "framework/content/IBook.h"
#include "framework/content/IBookMetadata.h"
#include "framework/core/create.h"
#include "framework/events/ContentWindowEvent.h"
#include "framework/logging/Level.h"
#include "framework/theme/XMLTextFormat.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/Stage.h"

namespace {

constexpr const char* CLASS = "EBook";

XMLTextFormat titleFormat() { return Housebar::themeStyle("housebar.title").getTextFormatByID("text"); }

} // namespace

EBook::EBook() = default;

EBook::~EBook() {
    if (auto stage = stage_.lock()) stage->removeListenersOf(this);
}

void EBook::init(const std::shared_ptr<rt::Stage>& stage) {
    stage_ = stage;
    _track = create<WindowsTrack>();
    _track->setVisible(false);
    _track->setMouseEnabled(false);
    _track->setMouseChildren(false);
    _track->addEventListener(WindowsTrack::CLOSE, this, &EBook::handlerTrackClose);
    _housebar = create<Housebar>();
    _housebar->hide(false);
    _housebar->setTitle("", titleFormat());
    if (ground::inited()) {
        ground::addChild(_track);
        ground::addChild(_housebar);
    }
    if (stage) stage->addEventListener(rt::DisplayEvents::RESIZE, this, &EBook::handlerResize);
    layOut();
    inited_ = true;
    dispatchEvent(rt::Event(INIT));
}

void EBook::handlerResize(rt::Event&) { layOut(); }

void EBook::layOut() {
    auto stage = stage_.lock();
    if (!stage) return;
    if (_housebar) _housebar->setWidth(stage->stageWidth());
    // Below the plain title bar, over the rest of the stage.
    if (_track) {
        _track->setY(Housebar::HOUSEBAR_HEIGHT);
        _track->setSize(stage->stageWidth(), stage->stageHeight() - Housebar::HOUSEBAR_HEIGHT);
    }
}

std::shared_ptr<ContentWindow> EBook::createContentWindow(const std::string& name) {
    if (!_track) return nullptr;
    auto window = create<ContentWindow>();
    window->addEventListener(ContentWindowEvent::OPEN, this, &EBook::handlerWindowOpen);
    _track->addWindow(window, name.empty() ? "window" + std::to_string(_track->windowsCount() + 1) : name);
    return window;
}

void EBook::handlerWindowOpen(rt::Event& event) {
    if (!_track) return;
    for (int i = 0; i < _track->windowsCount(); ++i)
        if (auto window = _track->getWindow(i); window && window->displayObject().get() == event.currentTarget())
            _track->setFocusedWindow(window);
}

bool EBook::shown() const { return _track && _track->visible(); }

bool EBook::showsBook() const {
    if (!_track) return false;
    for (int i = 0; i < _track->windowsCount(); ++i)
        if (auto window = _track->getWindow(i); window && window->book()) return true;
    return false;
}

void EBook::show() {
    if (!_track) return;
    _track->setVisible(true);
    _track->setMouseEnabled(true);
    _track->setMouseChildren(true);
    _status = STATUS_READY;
}

void EBook::hide() {
    if (!_track) {
        auto keep = shared_from_this();
        dispatchEvent(rt::Event(CLOSE));
        return;
    }
    _track->setMouseEnabled(false);
    _track->setMouseChildren(false);
    // The track's close, once every window has closed, ends the hide.
    _track->closeAllWindow();
}

void EBook::handlerTrackClose(rt::Event&) {
    if (_housebar) _housebar->setTitle("", titleFormat());
    _status = STATUS_REST;
    if (_track) _track->setVisible(false);
    auto keep = shared_from_this();
    dispatchEvent(rt::Event(CLOSE));
}

void EBook::openBook(const std::shared_ptr<IBook>& book, int windowIndex, const std::shared_ptr<ICover>& cover,
                     int initPageIndex, int pagesPerView) {
    if (!_track || !book) return;
    // One window at a time until windows can be added beside it.
    while (_track->windowsCount() > 1) _track->removeWindow(_track->getWindow(_track->windowsCount() - 1));
    auto window = windowIndex >= 0 && windowIndex < _track->windowsCount() ? _track->getWindow(windowIndex) : nullptr;
    auto metadata = book->metadata();
    if (!window) {
        const std::string isbn = metadata ? metadata->ISBN().value_or("") : "";
        if (debug)
            debug->throwError(numberedMessage("10024", Level::SEVERE, CodeLocation(CLASS, "openBook"), std::nullopt,
                                              {isbn, windowIndex}));
        return;
    }
    if (_housebar) _housebar->setTitle(metadata ? metadata->title() : "", titleFormat());
    window->openBook(book, cover, initPageIndex, pagesPerView);
}

void EBook::finalize() {
    // The screen lies in the stage layers, which go with the session; safe
    // whether or not init ran. The windows leave the command bus.
    if (auto stage = stage_.lock()) stage->removeListenersOf(this);
    stage_.reset();
    if (_track) {
        _track->removeListenersOf(this);
        _track->finalize();
    }
    if (_housebar) _housebar->finalize();
}
