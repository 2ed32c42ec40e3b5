/*
 * Shows one book at a time: loads the papers of the needle's current view through a cache, places
 * or slides them, and keeps zoom, tools and paper layers in step. A turn starts at the needle:
 * flip commands move it, its after-move event loads the new view and starts a slide, and the end
 * of the slide and the loaders' init events both lead to _paperOnload, which announces the pages
 * once all are shown and no slide runs. _changing, _contentInited, _flipping and _pendingFlips
 * carry that state, and _opening numbers the openings so that delayed calls from an earlier one do
 * nothing.
 */
#include "contentDisplay/ContentWindow.h"

#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "app/_Logger.h"
#include "app/_PublishVariables.h"
#include "app/commander.h"
#include "app/numberedMessage.h"
#include "contentDisplay/ContentContainer.h"
#include "contentDisplay/MultitouchTool.h"
#include "contentDisplay/PaperLoader.h"
#include "contentDisplay/ToolManager.h"
#include "framework/content/GuideType.h"
#include "framework/content/IBook.h"
#include "framework/content/IBookMetadata.h"
#include "framework/content/INeedle.h"
#include "framework/content/IPage.h"
#include "framework/content/IPaper.h"
#include "framework/core/create.h"
#include "framework/display/IPaperLayer.h"
#include "framework/display/IWindowTool.h"
#include "framework/events/Commands.h"
#include "framework/events/ContentWindowEvent.h"
#include "framework/events/FlipEvent.h"
#include "framework/events/NeedleEvent.h"
#include "framework/logging/Level.h"
#include "framework/utils/correctFloatingPoint.h"
#include "pageTransition/SlideDirection.h"
#include "pageTransition/SlideManager.h"
#include "runtime/display/Sprite.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Each key forms a ListenerId together with the window's address, so a listener must be removed
// with the same pair it was added with.
const char* const NEEDLE_KEY = "windowNeedle";
const char* const FLIP_KEY = "windowFlip";
const char* const ZOOM_KEY = "windowZoom";
const char* const PAPER_KEY = "windowPaper";
constexpr int BUILT_IN_CACHE_SIZE = 2;
constexpr double BUILT_IN_PRESET_ZOOM = 1.5;

int pageCacheSize() {
    // Raised to at least 2, so that both papers of a double view fit; a setting of 0 or 1 gives 2.
    return publishVariables ? static_cast<int>(std::max<std::uint32_t>(publishVariables->pageCacheSize(), 2))
                            : BUILT_IN_CACHE_SIZE;
}

} // namespace

ContentWindow::ContentWindow() : _pageCacher(pageCacheSize()) {
    // Loaders leaving the cache have to be unhooked and taken off the display before they are
    // finalised. _releaseLoader does this in order, so the cache must not finalise them itself.
    _pageCacher.setAutoFinalize(false);
    rt::Sprite::setMouseEnabled(false);
}

ContentWindow::~ContentWindow() {
    if (_interval) rt::Scheduler::instance().clearTimeout(_interval);
}

// --- Construction and release ---

void ContentWindow::_configUI() {
    UIObject::_configUI();
    _slideManager = std::make_shared<SlideManager>();
    _contentContainer = std::make_shared<ContentContainer>();
    _pageContainer = std::make_shared<rt::Sprite>();
    _pageContainer->setName(PAGE_CONTAINER_NAME);
    _pageContainer->setMouseEnabled(false);
    _contentContainer->addChild(_pageContainer);
    // Weak, because the window owns the tool manager and a strong pointer back would keep both
    // alive.
    std::weak_ptr<IContentWindow> window = std::static_pointer_cast<ContentWindow>(self());
    _toolManager = create<ToolManager>(_contentContainer, window);
    addChild(_toolManager);
}

void ContentWindow::_configListeners() {
    UIObject::_configListeners();
    // Registered with a bare this, so _clearListeners has to remove the same four.
    commander::addCommandListener(Commands::FLIP_TO_LEFT, this, &ContentWindow::handlerFlipToLeft);
    commander::addCommandListener(Commands::FLIP_TO_RIGHT, this, &ContentWindow::handlerFlipToRight);
    commander::addCommandListener(Commands::PAGE_MODE_SINGLE, this, &ContentWindow::handlerPageModeSingle);
    commander::addCommandListener(Commands::PAGE_MODE_DOUBLE, this, &ContentWindow::handlerPageModeDouble);
    auto self = std::static_pointer_cast<ContentWindow>(rt::Sprite::self());
    std::weak_ptr<ContentWindow> weak = self;
    _slideManager->addWeakEventListener(FlipEvent::AFTER_FLIP, rt::ListenerId{this, FLIP_KEY}, weak,
                                        [weak](rt::Event& e) {
                                            if (auto window = weak.lock()) window->handlerAfterFlip(e);
                                        });
    if (auto zoom = _toolManager->zoomTool())
        for (const char* type : {ContentWindowEvent::CHANGE_POSITION, ContentWindowEvent::CHANGE_ZOOM})
            zoom->addWeakEventListener(type, rt::ListenerId{this, ZOOM_KEY}, weak, [weak](rt::Event& e) {
                if (auto window = weak.lock()) window->handlerZoomChanged(e);
            });
}

void ContentWindow::_clearListeners() {
    UIObject::_clearListeners();
    commander::removeCommandListener(Commands::FLIP_TO_LEFT, this, &ContentWindow::handlerFlipToLeft);
    commander::removeCommandListener(Commands::FLIP_TO_RIGHT, this, &ContentWindow::handlerFlipToRight);
    commander::removeCommandListener(Commands::PAGE_MODE_SINGLE, this, &ContentWindow::handlerPageModeSingle);
    commander::removeCommandListener(Commands::PAGE_MODE_DOUBLE, this, &ContentWindow::handlerPageModeDouble);
    if (_slideManager) _slideManager->removeEventListener(FlipEvent::AFTER_FLIP, rt::ListenerId{this, FLIP_KEY});
    if (_toolManager)
        if (auto zoom = _toolManager->zoomTool())
            for (const char* type : {ContentWindowEvent::CHANGE_POSITION, ContentWindowEvent::CHANGE_ZOOM})
                zoom->removeEventListener(type, rt::ListenerId{this, ZOOM_KEY});
    listenNeedle(false);
    _stopListeningToView();
}

void ContentWindow::finalize() {
    if (finalized()) return;
    ++_opening;
    if (_interval) rt::Scheduler::instance().clearTimeout(_interval);
    _interval = 0;
    UIObject::finalize();
}

void ContentWindow::_destoryUI() {
    UIObject::_destoryUI();
    if (_contentContainer && _pageContainer && _pageContainer->parent() == _contentContainer.get())
        _contentContainer->removeChild(_pageContainer);
    if (_toolManager) {
        if (_toolManager->parent() == this) removeChild(_toolManager);
        _toolManager->finalize();
    }
    _clearCache();
    _papers.clear();
    if (_book) {
        // The book and needle are taken out of the members before close() runs, so that whatever
        // it sets off finds a window without a book.
        auto book = std::move(_book);
        _needle.reset();
        book->close();
    }
    if (_slideManager) _slideManager->finalize();
    for (auto it = _layers.rbegin(); it != _layers.rend(); ++it) (*it)->finalize();
    _layers.clear();
}

// --- The book and its needle ---

void ContentWindow::changeBook(std::shared_ptr<IBook> book) {
    if (_book) {
        // Unhooked before the old book closes: closing may send the needle back to index 0, and
        // that move must not be taken for a turn of this window.
        listenNeedle(false);
        auto old = std::move(_book);
        _needle.reset();
        // Its needle returns to index 0 only when no other window has it open.
        old->close();
    }
    _book = std::move(book);
    if (!_book) return;
    _book->open();
    auto spine = _book->spine();
    // A book without a spine leaves the needle null, which the rest of the class allows for.
    _needle = spine ? spine->needle() : nullptr;
    listenNeedle(true);
}

void ContentWindow::listenNeedle(bool on) {
    if (!_needle) return;
    if (!on) {
        _needle->removeEventListener(NeedleEvent::BEFORE_MOVE, rt::ListenerId{this, NEEDLE_KEY});
        _needle->removeEventListener(NeedleEvent::AFTER_MOVE, rt::ListenerId{this, NEEDLE_KEY});
        return;
    }
    std::weak_ptr<ContentWindow> weak = std::static_pointer_cast<ContentWindow>(rt::Sprite::self());
    // Last of all, so that a move another listener vetoes is no turn here.
    const rt::ListenOptions last{false, INT_MIN};
    _needle->addWeakEventListener(NeedleEvent::BEFORE_MOVE, rt::ListenerId{this, NEEDLE_KEY}, weak,
                                  [weak](rt::Event& e) {
                                      if (auto window = weak.lock()) window->handlerBeforeMove(e);
                                  },
                                  last);
    _needle->addWeakEventListener(NeedleEvent::AFTER_MOVE, rt::ListenerId{this, NEEDLE_KEY}, weak,
                                  [weak](rt::Event& e) {
                                      if (auto window = weak.lock()) window->handlerAfterMove(e);
                                  },
                                  last);
}

// --- Opening and closing ---

void ContentWindow::openBook(std::shared_ptr<IBook> book, std::shared_ptr<ICover> cover, int initPageIndex,
                             int blockSize) {
    // A null book is ignored and leaves the open one in place.
    if (finalized() || !book) return;
    // The delayed move to the initial index keeps no timeout id and so cannot be cancelled.
    // Raising this number is what stops one left over from the previous opening.
    ++_opening;
    if (_interval) rt::Scheduler::instance().clearTimeout(_interval);
    _interval = 0;
    _pendingFlips = 0;
    _flipping = false;
    _stopListeningToView();
    if (_book) {
        // Pages of another book could share its papers' ids.
        _papers.clear();
        _clearCache();
        _slideManager->setNone();
    }
    changeBook(std::move(book));
    // Anything other than 1 becomes 2 here, whereas setBlockSize refuses other sizes.
    _blockSize = blockSize == 1 ? 1 : 2;

    // Stays set until _paperOnload completes the requested view or the book is closed. Until then
    // setBlockSize refuses and no before-change event is sent.
    _changing = true;
    // Forgotten so that _setupLayers does not skip the layers when the new book's pages happen to
    // cover the same bounds as the old one's.
    _prevPagesBounds = {};
    _initPageIndex = initPageIndex;
    _contentInited = false;
    _visibleArea.reset();
    auto metadata = _book->metadata();
    const double pageW = metadata ? metadata->width() : 0;
    const double pageH = metadata ? metadata->height() : 0;
    _contentContainer->setPageSize(pageW, pageH);

    if (cover) {
        // The cover argument only selects this branch; what is loaded is the book's own cover
        // item. If that is missing or no paper, the null is skipped and the view stays empty.
        _loadPapers({std::dynamic_pointer_cast<IPaper>(_book->getItemByType(GuideType::COVER))});
    } else {
        _loadNeedleView();
    }
    if (_papers.empty() && debug) {
        std::optional<std::string> isbn = metadata ? metadata->ISBN() : std::nullopt;
        debug->throwError(numberedMessage("10039", Level::SEVERE, CodeLocation("ContentWindow", "openBook"),
                                          std::nullopt, {isbn.value_or("")}));
    }

    _currentPageIndex = _needle ? _needle->currentIndex() : 0;
    _slideManager->init(_pageContainer, pageW, pageH);
    if (_needle) _needle->setPlaySize(_blockSize);
    auto first = _papers.empty() ? nullptr : _papers.front();
    if (_blockSize == 2) {
        _contentContainer->setDouble();
        // Only the first paper is placed for now, alone on the right. The view asked for is put in
        // place later, by the move to the initial index.
        _slideManager->setDouble(nullptr, first);
    } else {
        _contentContainer->setSingle();
        _slideManager->setSingle(first);
    }

    _toolManager->setSize(_w, _h);
    if (auto zoom = _toolManager->zoomTool())
        zoom->setPresetZoom(publishVariables ? publishVariables->defaultPresetZoom() : BUILT_IN_PRESET_ZOOM);
    // The container's origin is the left edge of a single page but the spine of a double one, so
    // only single mode needs shifting by half.
    _toolManager->setContentAlignOffset(_blockSize == 1 ? -0.5 : 0);
    dispatchEvent(ContentWindowEvent(ContentWindowEvent::CHANGE_PRESET_ZOOM));
    _toolManager->reset();
    _updateRestorePoint(false);
    _toolManager->calcBounds();
    // Comes after the size, offset, restore point and bounds are set, so that it works from this
    // book's values and not the previous one's.
    if (auto zoom = _toolManager->zoomTool()) zoom->restore();
    // Says only that the book is open; its pages may still be loading and are announced by
    // _paperOnload.
    dispatchEvent(ContentWindowEvent(ContentWindowEvent::OPEN));
}

void ContentWindow::close() {
    if (finalized()) return;
    auto hold = rt::Sprite::self(); // a listener may drop the last reference
    _toolManager->doNone();
    // Sent while the book, its needle and its pages are still in place, so listeners can read them
    // one last time.
    dispatchEvent(ContentWindowEvent(ContentWindowEvent::BEFORE_CLOSE));
    // -1 means that no initial move is pending.
    _initPageIndex = -1;
    ++_opening;
    if (_interval) rt::Scheduler::instance().clearTimeout(_interval);
    _interval = 0;
    _stopListeningToView();
    _papers.clear();
    _clearCache();
    _slideManager->setNone();
    changeBook(nullptr);
    _pendingFlips = 0;
    _flipping = false;
    _changing = false;
    _contentInited = false;
    dispatchEvent(rt::Event("close"));
}

void ContentWindow::beforeLeave() {
    // The same condition as for a turn: a view still loading or changing is not announced.
    if (_book && _contentInited && !_changing)
        dispatchEvent(ContentWindowEvent(ContentWindowEvent::BEFORE_CHANGE_PAGE));
}

// --- Loading a view ---

void ContentWindow::_loadNeedleView() {
    std::vector<std::shared_ptr<IPaper>> papers;
    if (_needle)
        for (const auto& page : _needle->pages())
            if (auto paper = page ? page->paper() : nullptr) papers.push_back(std::move(paper));
    _loadPapers(papers);
}

void ContentWindow::_loadPapers(const std::vector<std::shared_ptr<IPaper>>& papers) {
    _contentInited = false;
    _completeCount = 0;
    // Only this view's own loaders count towards it.
    _stopListeningToView();
    std::vector<std::shared_ptr<PaperLoader>> loaders;
    for (const auto& paper : papers)
        if (auto loader = paper ? _loadPaper(paper) : nullptr) loaders.push_back(std::move(loader));
    _papers = std::move(loaders);
}

// Finds the paper's loader in the cache by id, or creates one and starts it. A loader that is
// still loading, cached or new, is listened to; one already shown is not, and _startCacheCheck
// arranges the completion check in its place.
std::shared_ptr<PaperLoader> ContentWindow::_loadPaper(const std::shared_ptr<IPaper>& paper) {
    const std::string id = paper->id();
    auto loader = std::dynamic_pointer_cast<PaperLoader>(_pageCacher.getItem(id));
    if (loader && loader->failed()) {
        // A failed page is never a hit: it loads again.
        const auto ids = _pageCacher.ids();
        // removeItemAt wants a position, so the id is looked up in the cache's list of ids. It is
        // there, since getItem has just found it.
        const auto at = std::find(ids.begin(), ids.end(), id);
        _pageCacher.removeItemAt(static_cast<int>(at - ids.begin()));
        _releaseLoader(loader);
        loader.reset();
    }
    std::weak_ptr<ContentWindow> weak = std::static_pointer_cast<ContentWindow>(rt::Sprite::self());
    auto listen = [&](const std::shared_ptr<PaperLoader>& page) {
        // The loader's own dispatcher stores this listener, so a strong pointer to the page would
        // make the loader keep itself alive.
        std::weak_ptr<PaperLoader> weakPage = page;
        page->addEventListener(PaperLoader::INIT, rt::ListenerId{this, PAPER_KEY}, [weak, weakPage](rt::Event&) {
            auto window = weak.lock();
            auto shown = weakPage.lock();
            if (!window || !shown) return;
            // Heard once per view; _loadPaper listens again if a later view needs it.
            shown->removeEventListener(PaperLoader::INIT, rt::ListenerId{window.get(), PAPER_KEY});
            window->_paperOnload();
        });
    };
    if (loader) {
        if (loader->shown()) {
            ++_completeCount;
            _startCacheCheck();
        } else {
            // Cached but still loading: it counts once it shows.
            listen(loader);
        }
        return loader;
    }
    std::weak_ptr<IContentWindow> window = std::static_pointer_cast<ContentWindow>(rt::Sprite::self());
    loader = create<PaperLoader>(window);
    loader->loadByPaper(paper);
    listen(loader);
    // The loader handed back has left the cache, and nothing else would finalise it.
    if (auto dropped = std::dynamic_pointer_cast<PaperLoader>(_pageCacher.addItem(loader, id)))
        _releaseLoader(dropped);
    return loader;
}

void ContentWindow::_releaseLoader(const std::shared_ptr<PaperLoader>& loader) {
    if (!loader) return;
    // The listener goes first, so that nothing the loader sends while it is torn down counts
    // towards a view.
    loader->removeEventListener(PaperLoader::INIT, rt::ListenerId{this, PAPER_KEY});
    if (auto* parent = loader->parent()) parent->removeChild(loader.get());
    loader->finalize();
}

void ContentWindow::_stopListeningToView() {
    // Finds the loaders through _papers, so it has to run before that list is cleared or replaced.
    for (const auto& loader : _papers) loader->removeEventListener(PaperLoader::INIT, rt::ListenerId{this, PAPER_KEY});
}

void ContentWindow::_clearCache() {
    // The cache is emptied before the first loader is released, so anything a release sets off
    // finds no half-released entries in it.
    std::vector<std::shared_ptr<PaperLoader>> held;
    while (_pageCacher.length() > 0)
        if (auto loader = std::dynamic_pointer_cast<PaperLoader>(_pageCacher.removeItemAt(0)))
            held.push_back(std::move(loader));
    for (const auto& loader : held) _releaseLoader(loader);
}

void ContentWindow::_startCacheCheck() {
    auto& scheduler = rt::Scheduler::instance();
    // Two cached papers in one view call this twice; the second call replaces the first timeout,
    // leaving one check. The check has to be delayed because _loadPapers stores the new list only
    // after its last loader is found, and a direct call would still count the old view.
    if (_interval) scheduler.clearTimeout(_interval);
    std::weak_ptr<ContentWindow> weak = std::static_pointer_cast<ContentWindow>(rt::Sprite::self());
    const std::uint64_t opening = _opening;
    _interval = scheduler.setTimeout(CACHE_CHECK_DELAY_MS, [weak, opening] {
        auto window = weak.lock();
        if (!window || window->_opening != opening) return;
        window->_interval = 0;
        window->_paperOnload();
    });
}

// --- Completion ---

void ContentWindow::_paperOnload() {
    // Reached from init events, the cache check and the end of a turn, in no fixed order.
    // _contentInited lets the first call that finds everything ready do the work and makes later
    // ones return.
    if (finalized() || !_book || _contentInited || _papers.empty()) return;
    _completeCount = static_cast<int>(
        std::count_if(_papers.begin(), _papers.end(), [](const auto& loader) { return loader->shown(); }));
    // With two papers and one shown the count is 1 of 2, and the other loader's event calls again.
    // During a slide even a full count waits, and _endFlipIfDone calls again when it ends.
    if (_completeCount != static_cast<int>(_papers.size()) || _flipping) return;
    auto hold = rt::Sprite::self(); // a listener may drop the last reference
    if (_initPageIndex != -1) {
        // The first complete view of an opening is not announced; it only schedules the move to
        // the initial index. The stored number keeps a second call during the delay from
        // scheduling another move.
        if (_initMoveOpening == _opening) return;
        _initMoveOpening = _opening;
        _toolManager->setSize(_w, _h);
        _toolManager->calcBounds();
        if (auto zoom = _toolManager->zoomTool()) zoom->restore();
        std::weak_ptr<ContentWindow> weak = std::static_pointer_cast<ContentWindow>(rt::Sprite::self());
        const std::uint64_t opening = _opening;
        rt::Scheduler::instance().setTimeout(INIT_MOVE_DELAY_MS, [weak, opening] {
            auto window = weak.lock();
            if (window && window->_opening == opening && window->_book && !window->finalized())
                window->_moveToInitialIndex();
        });
        return;
    }
    // Has to be set before _updateVisibleArea, which returns at once while it is false.
    _contentInited = true;
    _setupLayers();
    _updateVisibleArea();
    _setContentInput(true);
    _toolManager->calcBounds();
    if (auto zoom = _toolManager->zoomTool()) zoom->restore();
    // Cleared before the event, so that a listener may already change the page mode.
    _changing = false;
    dispatchEvent(ContentWindowEvent(ContentWindowEvent::PAGES_LOADED));
}

void ContentWindow::_moveToInitialIndex() {
    if (_initPageIndex == -1) return;
    const int index = _initPageIndex;
    // Cleared first: a move that keeps the loaders completes inside goTo.
    _initPageIndex = -1;
    // On success handlerAfterMove has loaded the new view, and the usual end of a turn completes
    // the opening.
    if (_needle && _needle->goTo(index)) return;
    // Refused (or already there): the opening ends on the needle's view.
    _loadNeedleView();
    if (_needle) _currentPageIndex = _needle->currentIndex();
    // openBook may have loaded just the cover, or placed one paper of two, so the needle's full
    // view is put in place here without a slide.
    _placeView();
    _updateRestorePoint(true);
    // With _initPageIndex now -1 this can complete the opening at once. If a loader is not shown
    // yet, its init event does so later.
    _paperOnload();
}

// --- Turns ---

void ContentWindow::handlerBeforeMove(rt::Event& event) {
    if (finalized() || !_book || event.isDefaultPrevented()) return;
    // Input to the pages stays off until _paperOnload completes the next view.
    _setContentInput(false);
    // Silent for the initial move of an opening and for a move made during another turn, since no
    // complete view is being left.
    if (!_changing && _contentInited) dispatchEvent(ContentWindowEvent(ContentWindowEvent::BEFORE_CHANGE_PAGE));
}

void ContentWindow::handlerAfterMove(rt::Event&) {
    if (finalized() || !_book || !_needle) return;
    auto hold = rt::Sprite::self();
    // Set before loading, so that loaders already shown cannot complete the view while it slides.
    _flipping = true;
    _loadNeedleView();
    _changing = true;
    const int index = _needle->currentIndex();
    // _currentPageIndex still holds the index before the move: going from 4 to 2 is PREV, from 2
    // to 4 NEXT. An unchanged index counts as NEXT.
    const int direction = _currentPageIndex > index ? SlideDirection::PREV : SlideDirection::NEXT;
    bool changed = false;
    auto first = _papers.empty() ? nullptr : _papers.front();
    if (_blockSize == 1) {
        changed = _slideManager->slide1(direction, first);
    } else if (_papers.size() >= 2) {
        changed = _slideManager->slide2(direction, _papers[0], _papers[1]);
    } else if (direction == SlideDirection::NEXT) {
        // A lone paper reached going forward is placed on the left, like a last page; one reached
        // going back is placed on the right, like the cover.
        changed = _slideManager->slide2(direction, first, nullptr);
    } else {
        changed = _slideManager->slide2(direction, nullptr, first);
    }
    // Counts the slides that still owe an after-flip event. If a second starts before the first
    // ends, the count goes to 2 and the turn ends only with the second event.
    if (changed) ++_pendingFlips;
    _currentPageIndex = index;
    _updateRestorePoint(true);
    // Disabled tools also make canFlip() false, so flip commands do nothing until the turn is
    // over.
    _toolManager->setEnabled(false);
    if (_blockSize == 2)
        if (auto zoom = _toolManager->zoomTool()) zoom->restore();
    // The same loaders again: no "afterFlip" comes, the turn ends now.
    if (!changed) _endFlipIfDone();
}

void ContentWindow::handlerAfterFlip(rt::Event&) {
    if (finalized() || !_book) return;
    // The test keeps the count from going below zero when an event arrives after openBook or close
    // has reset it.
    if (_pendingFlips > 0) --_pendingFlips;
    _endFlipIfDone();
}

void ContentWindow::_endFlipIfDone() {
    if (_pendingFlips > 0) return;
    auto hold = rt::Sprite::self();
    _flipping = false;
    _paperOnload();
    // Checked again because listeners of the pages event may have closed the book or finalised the
    // window. The tools come on only if focus is still wanted.
    if (_book && !finalized() && _focusWanted) _toolManager->setEnabled(true);
}

// --- Page modes ---

void ContentWindow::setBlockSize(int size) {
    if (finalized() || !_book || size == _blockSize || _changing) return;
    if (size != 1 && size != 2) {
        if (logger)
            logger->log(numberedMessage("10026", Level::WARNING, CodeLocation("ContentWindow", "blockSize"),
                                        std::nullopt, {size}));
        return;
    }
    auto hold = rt::Sprite::self();
    const bool complete = _contentInited;
    _blockSize = size;
    _setContentInput(false);
    // Layers store only a view that was complete.
    if (complete) dispatchEvent(ContentWindowEvent(ContentWindowEvent::BEFORE_CHANGE_PAGE));
    // A listener of the event just sent may have closed the book.
    if (!_book) return;
    if (size == 1) _contentContainer->setSingle();
    else _contentContainer->setDouble();
    // The needle learns the new size before _loadNeedleView asks it for the pages of the view.
    if (_needle) _needle->setPlaySize(size);
    // Clears _contentInited, so the view counts as incomplete, with input off, until its loaders
    // are found shown; then the pages are announced again.
    _loadNeedleView();
    _toolManager->setContentAlignOffset(size == 1 ? -0.5 : 0);
    _placeView();
    _setupLayers();
    _updateRestorePoint(true);
    for (const auto& layer : _layers) layer->setBlockSize(size);
}

void ContentWindow::_placeView() {
    // Puts the view in place without a slide. With no direction to go by, a lone paper in double
    // mode is placed by the needle: at index 0 on the right, at any other index on the left.
    auto first = _papers.empty() ? nullptr : _papers.front();
    if (_blockSize == 1) {
        _slideManager->setSingle(first);
    } else if (_papers.size() >= 2) {
        _slideManager->setDouble(_papers[0], _papers[1]);
    } else if (_needle && _needle->currentIndex() == 0) {
        _slideManager->setDouble(nullptr, first);
    } else {
        _slideManager->setDouble(first, nullptr);
    }
}

void ContentWindow::_updateRestorePoint(bool force) {
    auto zoom = _toolManager ? _toolManager->zoomTool() : nullptr;
    if (!zoom) return;
    const double w = _contentContainer->pageWidth();
    // The middle of what is placed goes to the window's centre: a lone page
    // on the right (the cover) or on the left (the last page) alike.
    double x = -w / 2;
    // With pages 400 wide, a single page gives x -200. In double mode two pages give 0, a lone
    // left page 200 and a lone right page -200, each bringing the middle of what is placed to the
    // centre.
    if (_contentContainer->blockSize() == 2) {
        const bool left = _slideManager->leftPage() != nullptr;
        const bool right = _slideManager->rightPage() != nullptr;
        if (left && right) x = 0;
        else if (left) x = w / 2;
    }
    zoom->setRestorePoint(x, 0);
    // Opening a book passes false and leaves the preset zoom flag alone; turns and mode changes
    // pass true and clear it.
    if (force) zoom->setIsPresetZoom(false);
}

// --- Layers and the visible area ---

void ContentWindow::_setupLayers() {
    const rt::Rect bounds = _slideManager->getPagesBounds();
    // Layers are placed and rendered only when the bounds have changed since last time, so a turn
    // that keeps them does not render again.
    if (bounds == _prevPagesBounds) return;
    for (const auto& layer : _layers) {
        layer->setX(bounds.x);
        layer->setY(bounds.y);
        layer->setSize(bounds.width, bounds.height);
        layer->render();
    }
    _prevPagesBounds = bounds;
}

void ContentWindow::_updateVisibleArea() {
    if (!_contentInited) return;
    const double pageW = _contentContainer->pageWidth();
    const double pageH = _contentContainer->pageHeight();
    const rt::Rect pages = _slideManager->getPagesBounds();
    // Guards the divisions below; written as negated comparisons so that NaN is caught along with
    // zero and negative sizes.
    if (!(pageW > 0) || !(pageH > 0) || !(pages.width > 0)) {
        _visibleArea.reset();
        return;
    }
    const rt::Rect area = focus().intersected(pages);
    // Position and height are measured in single pages, the width as a share of all pages shown.
    // With 400 by 600 pages and an area equal to page bounds of x -400, y -300, 800 by 600, the
    // result is x -1, y -0.5, width 1, height 1.
    _visibleArea = rt::Rect{area.x / pageW, area.y / pageH, area.width / pages.width, area.height / pageH};
}

void ContentWindow::handlerZoomChanged(rt::Event&) {
    // Zoom changes while a view loads are not announced; _paperOnload works out the area afresh
    // when the view completes.
    if (finalized() || !_contentInited) return;
    _updateVisibleArea();
    dispatchEvent(ContentWindowEvent(ContentWindowEvent::CHANGE_FOCUS));
}

void ContentWindow::_setContentInput(bool on) { _contentContainer->setMouseChildren(on); }

// --- Size and layout ---

void ContentWindow::setSize(double width, double height) {
    if (finalized()) return;
    _toolManager->setSize(width, height);
    // While a view is loading only the new size is passed on, since _paperOnload calculates the
    // bounds and restores the zoom on completion.
    if (_contentInited) {
        _toolManager->calcBounds();
        if (auto zoom = _toolManager->zoomTool()) zoom->restore();
    }
    UIObject::setSize(width, height);
    _updateVisibleArea();
}

void ContentWindow::_arrange() {
    // Puts the tool manager's origin at the window's centre, which focus() relies on.
    if (_toolManager) _toolManager->setPosition(_w / 2, _h / 2);
}

// --- Zoom and tools ---

rt::Rect ContentWindow::focus() const {
    auto zoom = _toolManager ? _toolManager->zoomTool() : nullptr;
    if (!zoom || !_contentContainer) return {};
    const double scale = _contentContainer->scaleX();
    if (!(scale > 0)) return {};
    // The zoom tool covers the window around the tool manager's origin, in
    // whose coordinates the content container is placed.
    const double w = zoom->width(), h = zoom->height();
    // Turns the window's rectangle into container coordinates. A 1000 by 800 tool with the
    // container at x 100, y 0 and scale 2 gives x (-500 - 100) / 2 = -300, y -200, width 500 and
    // height 400.
    return {(-w / 2 - _contentContainer->x()) / scale, (-h / 2 - _contentContainer->y()) / scale, w / scale,
            h / scale};
}

void ContentWindow::setFocus(const rt::Rect& area) {
    // An empty area or one with a NaN or infinite value is ignored, and the zoom stays as it is.
    if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) ||
        !std::isfinite(area.height) || area.isEmpty())
        return;
    if (auto zoom = _toolManager ? _toolManager->zoomTool() : nullptr) zoom->zoomByRectangle(area, false);
}

double ContentWindow::zoom() const {
    auto tool = _toolManager ? _toolManager->zoomTool() : nullptr;
    return tool ? tool->zoom() : 1;
}

void ContentWindow::setZoom(double zoom) {
    if (auto tool = _toolManager ? _toolManager->zoomTool() : nullptr) tool->setZoom(zoom);
}

double ContentWindow::presetZoom() const {
    auto tool = _toolManager ? _toolManager->zoomTool() : nullptr;
    return tool ? tool->presetZoom() : BUILT_IN_PRESET_ZOOM;
}

void ContentWindow::setPresetZoom(double zoom) {
    if (auto tool = _toolManager ? _toolManager->zoomTool() : nullptr) tool->setPresetZoom(zoom);
}

double ContentWindow::minZoom() const { return _toolManager ? _toolManager->minZoom() : 1; }

double ContentWindow::currentZoom() const {
    auto tool = _toolManager ? _toolManager->zoomTool() : nullptr;
    return tool ? tool->currentZoom() : 1;
}

std::shared_ptr<ITourPlayer> ContentWindow::tourPlayer() const {
    return _toolManager ? _toolManager->tourPlayer() : nullptr;
}

bool ContentWindow::focused() const { return _toolManager && _toolManager->enabled(); }

void ContentWindow::setFocused(bool on) {
    // Remembered for the end of a turn. Switching off works at once even during a turn, and the
    // stored false keeps _endFlipIfDone from switching the tools on again.
    _focusWanted = on;
    // During a turn the tools come back on when it ends.
    if (_toolManager && !finalized() && !(on && _flipping)) _toolManager->setEnabled(on);
}

std::shared_ptr<rt::DisplayObject> ContentWindow::container() const { return _contentContainer; }

void ContentWindow::addTool(std::shared_ptr<IWindowTool> tool, const std::string& name, bool atBottom) {
    if (_toolManager) _toolManager->addTool(tool, name, atBottom);
}

std::shared_ptr<IWindowTool> ContentWindow::getTool(const std::string& name) const {
    return _toolManager ? _toolManager->getTool(name) : nullptr;
}

void ContentWindow::addPaperLayer(std::shared_ptr<IPaperLayer> layer, const std::string& name) {
    auto object = layer ? layer->displayObject() : nullptr;
    // A null layer or one without a display object is dropped silently.
    if (!object || finalized()) return;
    layer->setName(name);
    layer->setBlockSize(_blockSize);
    _contentContainer->addChild(object);
    // The display tree draws the layer, while this list is what layout, mode changes and release
    // go through; a layer needs to be in both.
    _layers.push_back(std::move(layer));
}

std::shared_ptr<IPaperLayer> ContentWindow::getPaperLayer(const std::string& name) const {
    // The page container is a child here as well; the cast turns a match on its name into null.
    return _contentContainer ? std::dynamic_pointer_cast<IPaperLayer>(_contentContainer->getChildByName(name))
                             : nullptr;
}

void ContentWindow::resetTools() {
    if (_toolManager) _toolManager->reset();
}

void ContentWindow::selectTool(const std::string& name) {
    if (_toolManager) _toolManager->selectTool(name);
}

void ContentWindow::deselectTool(const std::string& name) {
    if (_toolManager) _toolManager->deselectTool(name);
}

// --- Commands ---

bool ContentWindow::canFlip() const {
    auto tool = _toolManager ? _toolManager->zoomTool() : nullptr;
    // Pages turn only at minimum zoom. Both values go through correctFloatingPoint first, so that
    // a rounding difference does not block the turn.
    return _book && _needle && tool && focused() &&
           correctFloatingPoint(tool->zoom()) == correctFloatingPoint(tool->minZoom());
}

void ContentWindow::handlerFlipToLeft(CommandEvent&) {
    // A leaf flipped to the left uncovers the following pages, so this goes forward and its
    // counterpart goes back.
    if (canFlip()) _needle->next();
}

void ContentWindow::handlerFlipToRight(CommandEvent&) {
    if (canFlip()) _needle->prev();
}

void ContentWindow::handlerPageModeSingle(CommandEvent& event) {
    if (!_book || _changing) {
        // setBlockSize would return silently in this state; preventing the command lets its sender
        // see that it was refused.
        event.preventDefault();
        return;
    }
    setBlockSize(1);
}

void ContentWindow::handlerPageModeDouble(CommandEvent& event) {
    // Refused under the same conditions as single mode. If double mode is already on, the command
    // is not prevented and setBlockSize changes nothing.
    if (!_book || _changing) {
        event.preventDefault();
        return;
    }
    setBlockSize(2);
}
