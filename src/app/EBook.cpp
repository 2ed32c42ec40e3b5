#include "app/EBook.h"

#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "app/ground.h"
#include "app/numberedMessage.h"
#include "contentDisplay/BookWindow.h"
#include "contentDisplay/WindowsTrack.h"
#include "display/Housebar.h"
#include "framework/content/IBook.h"
#include "framework/content/IBookMetadata.h"
#include "framework/core/create.h"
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
    _track = std::make_shared<WindowsTrack>();
    _track->setVisible(false);
    _track->setMouseEnabled(false);
    _track->setMouseChildren(false);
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
    if (_track) _track->setSize(stage->stageWidth(), stage->stageHeight());
}

std::shared_ptr<BookWindow> EBook::createContentWindow(const std::string& name) {
    if (!_track) return nullptr;
    auto window = std::make_shared<BookWindow>();
    _track->addWindow(window, name.empty() ? "window" + std::to_string(_track->windowsCount() + 1) : name);
    return window;
}

bool EBook::shown() const { return _track && _track->visible(); }

void EBook::show() {
    if (!_track) return;
    _track->setVisible(true);
    _track->setMouseEnabled(true);
    _track->setMouseChildren(true);
    _status = STATUS_READY;
}

void EBook::hide() {
    if (_track) {
        _track->setMouseEnabled(false);
        _track->setMouseChildren(false);
        _track->closeAll();
        _track->setVisible(false);
    }
    if (_housebar) _housebar->setTitle("", titleFormat());
    _status = STATUS_REST;
    auto keep = shared_from_this();
    dispatchEvent(rt::Event(CLOSE));
}

void EBook::openBook(const std::shared_ptr<IBook>& book, int windowIndex, const std::shared_ptr<ICover>& cover,
                     int initPageIndex, int pagesPerView) {
    if (!_track || !book) return;
    // One window at a time until windows can be added beside it.
    while (_track->windowsCount() > 1) _track->removeWindow(_track->getWindowAt(_track->windowsCount() - 1));
    auto window = _track->getWindowAt(windowIndex);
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
    // whether or not init ran.
    if (auto stage = stage_.lock()) stage->removeListenersOf(this);
    stage_.reset();
    if (_track) _track->finalize();
    if (_housebar) _housebar->finalize();
}
