/*
 * Shows one paper's image as a framed tile and shares a single static queue with the other tiles,
 * so that their images load one after another. Configuration works out size and address, draws the
 * blank tile and queues it; the tile at the head loads and stays in the queue until its load ends.
 * Success, failure and timeout all meet in _endLoad, which takes the tile out and so starts the
 * next one. _loading marks a load whose end has not been handled yet, and a second end for the
 * same load is ignored.
 */
#include "display/ThumbnailLoader.h"

#include "app/ServiceRegistry.h"
#include "app/globalEventDispatcher.h"
#include "display/ThumbnailSize.h"
#include "framework/content/IBook.h"
#include "framework/content/IBookMetadata.h"
#include "framework/content/IPaper.h"
#include "framework/display/UIObject.h"
#include "framework/events/ClipEvent.h"
#include "framework/events/PaperEvent.h"
#include "framework/logging/CodeLocation.h"
#include "framework/logging/logWarning.h"
#include "framework/net/LoaderStatusProxy.h"
#include "framework/platform/ILocal.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Sprite.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/loader/Loader.h"
#include "runtime/loader/LoaderInfo.h"
#include "runtime/net/ErrorEvent.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

constexpr const char* CLASS = "ThumbnailLoader";

// The raw pointer is an identity to compare, not to follow: it still finds the entry from the
// destructor, when the weak reference can no longer be locked.
struct QueueEntry {
    const ThumbnailLoader* tile;
    std::weak_ptr<ThumbnailLoader> ref;
};

// Weak: a tile dropped while it waits is skipped, and nothing here keeps a
// tile past its owner.
std::deque<QueueEntry>& loaders() {
    static std::deque<QueueEntry> queue;
    return queue;
}

const char* const HIGHLIGHT_TYPES[] = {PaperEvent::HIGHLIGHT, PaperEvent::DE_HIGHLIGHT};

} // namespace

ThumbnailLoader::ThumbnailLoader(std::shared_ptr<IPaper> paper) : _paper(std::move(paper)) {}

ThumbnailLoader::~ThumbnailLoader() {
    // A tile can be dropped without finalize, so the timer, the load and the queue entry are ended
    // here as well. An entry left behind would match a later tile created at the same address.
    rt::Scheduler::instance().clearTimeout(_timeout);
    if (_loader) _loader->close();
    _leaveQueue(this);
}

// --- The queue ---

void ThumbnailLoader::_enqueue(const std::shared_ptr<ThumbnailLoader>& tile) {
    auto& queue = loaders();
    queue.push_back({tile.get(), tile});
    // Starts a load when this tile is alone in the queue. With two entries already there the size
    // becomes 3, and the tile waits until _leaveQueue brings it to the head.
    if (queue.size() == 1) _startHead();
}

void ThumbnailLoader::_leaveQueue(const ThumbnailLoader* tile) {
    auto& queue = loaders();
    // Has to be read before the erase, which changes the head. Taking out a tile that only waits
    // must not disturb the load in progress.
    const bool wasHead = !queue.empty() && queue.front().tile == tile;
    std::erase_if(queue, [tile](const QueueEntry& entry) { return entry.tile == tile; });
    if (wasHead) _startHead();
}

// Drops expired and finalized tiles from the front until it meets a live one, then stops there.
// That tile is not popped: its presence at the head is what makes later tiles wait.
void ThumbnailLoader::_startHead() {
    auto& queue = loaders();
    while (!queue.empty()) {
        auto head = queue.front().ref.lock();
        if (head && !head->finalized()) {
            if (!head->_loading) head->_startLoad();
            return;
        }
        queue.pop_front();
    }
}

bool ThumbnailLoader::queued() const {
    const auto& queue = loaders();
    return std::any_of(queue.begin(), queue.end(), [this](const QueueEntry& entry) { return entry.tile == this; });
}

int ThumbnailLoader::queueLength() { return static_cast<int>(loaders().size()); }

void ThumbnailLoader::_startLoad() {
    // Set before load(), because _endLoad ignores a tile whose flag is down; an end reported
    // during the call would otherwise leave the tile at the head.
    _loading = true;
    LoaderStatusProxy::create(CodeLocation(CLASS, "load"), _loader);
    _loader->load(_url);
    // The timer holds the tile weakly, so a pending limit of 30 seconds does not keep a dropped
    // tile alive.
    std::weak_ptr<ThumbnailLoader> weak = std::static_pointer_cast<ThumbnailLoader>(self());
    _timeout = rt::Scheduler::instance().setTimeout(LOAD_TIME_LIMIT_MS, [weak] {
        if (auto tile = weak.lock()) tile->_timedOut();
    });
}

void ThumbnailLoader::_endLoad() {
    if (!_loading) return;
    _loading = false;
    rt::Scheduler::instance().clearTimeout(_timeout);
    _timeout = 0;
    _leaveQueue(this);
}

void ThumbnailLoader::_timedOut() {
    // The timer has fired, so its id is spent. The load is closed before _endLoad, which may start
    // the next tile's load straight away.
    _timeout = 0;
    if (!_loading) return;
    _loader->close();
    logWarning("Thumbnail load timed out.", CLASS, "load", {_url});
    _endLoad();
}

void ThumbnailLoader::handlerImageIn(rt::Event&) {
    const auto& info = _loader->contentLoaderInfo();
    const auto content = info->content();
    const double fileW = info->width(), fileH = info->height();
    // The file is in: the next tile's starts loading while this one's copy
    // is made.
    _endLoad();
    if (finalized()) return;
    // Both sides must reach 1 because the bitmap's size is cut to whole pixels. Without usable
    // content or sizes the tile stays blank, and the loader is still unloaded below.
    if (content && fileW > 0 && fileH > 0 && _w >= 1 && _h >= 1) {
        // Only a copy at the tile's size stays, whatever size the file had.
        auto data = std::make_shared<rt::BitmapData>(static_cast<int>(_w), static_cast<int>(_h), true, 0);
        // Each axis has its own factor, so the image fills the tile even when the proportions
        // differ. A 400 by 600 file on a 100 by 150 tile gives 0.25 for both.
        rt::Matrix scale;
        scale.a = _w / fileW;
        scale.d = _h / fileH;
        data->draw(*content, scale, true);
        _image = std::make_shared<rt::Bitmap>(data, true);
        _content->addChild(_image);
    }
    _loader->unload();
}

// The tile stays white: it is queued once, in _afterConfig, and a failed load is not tried again.
void ThumbnailLoader::handlerImageFailed(rt::Event&) { _endLoad(); }

// --- Life cycle ---

void ThumbnailLoader::_configUI() {
    UControl::_configUI();
    // The book's metadata decides the size. Without it the size comes from the paper: for 600 by
    // 800 the height is 150 and the width 150 / 800 * 600 = 112.5, floored to 112. With neither
    // source the tile is 0 by 0.
    double w = 0;
    double h = 0;
    const auto book = _paper ? _paper->book() : nullptr;
    if (const auto metadata = book ? book->metadata() : nullptr) {
        w = metadata->thumbnailWidth();
        h = metadata->thumbnailHeight();
    } else if (_paper && _paper->height() > 0) {
        h = ThumbnailSize::THUMBNAIL_HEIGHT;
        w = std::floor(h / _paper->height() * _paper->width());
    }
    // Drawn in _afterConfig: the size marks nothing, so the first pass does not draw it again.
    _w = w;
    _h = h;
    // Folder and href are joined as they stand, with no separator added. Without a book or a paper
    // the address stays empty, and _afterConfig then leaves the tile out of the queue.
    if (book && _paper) {
        const std::string path = book->thumbnailsDir() + _paper->href();
        _url = local ? local->validatePath(path) : path;
    }
    _content = std::make_shared<rt::Sprite>();
    addChild(_content);
    _loader = std::make_shared<rt::Loader>();
    _content->addChild(_loader);
    // The frame has a sprite of its own, so a press or highlight redraws it without touching the
    // image.
    _border = std::make_shared<rt::Sprite>();
    _border->setMouseEnabled(false);
    addChild(_border);
    // Taps are the tile's, whatever lies under the pointer.
    setMouseChildren(false);
}

void ThumbnailLoader::_configListeners() {
    UControl::_configListeners();
    const auto& info = _loader->contentLoaderInfo();
    info->addEventListener(rt::LoaderInfo::COMPLETE, this, &ThumbnailLoader::handlerImageIn);
    info->addEventListener(rt::ErrorEvent::IO_ERROR, this, &ThumbnailLoader::handlerImageFailed);
    info->addEventListener(rt::ErrorEvent::SECURITY_ERROR, this, &ThumbnailLoader::handlerImageFailed);
    if (_paper) {
        const auto tile = std::static_pointer_cast<ThumbnailLoader>(self());
        for (const char* type : HIGHLIGHT_TYPES)
            _paper->eventDispatcher().addWeakEventListener(type, tile, &ThumbnailLoader::handlerPaperHighlight);
    }
    addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &ThumbnailLoader::handlerPress);
    addEventListener(rt::MouseEvent::CLICK, this, &ThumbnailLoader::handlerClick);
}

void ThumbnailLoader::_clearListeners() {
    UControl::_clearListeners();
    if (_loader) _loader->contentLoaderInfo()->removeListenersOf(this);
    if (_paper) {
        for (const char* type : HIGHLIGHT_TYPES)
            _paper->eventDispatcher().removeEventListener(type, this, &ThumbnailLoader::handlerPaperHighlight);
    }
    // Still registered if the tile goes away between press and release.
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, this, &ThumbnailLoader::handlerStageRelease);
    removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &ThumbnailLoader::handlerPress);
    removeEventListener(rt::MouseEvent::CLICK, this, &ThumbnailLoader::handlerClick);
}

void ThumbnailLoader::_afterConfig() {
    UControl::_afterConfig();
    // Drawn before queueing, so a blank tile stands in place while its image waits for its turn.
    _draw();
    if (!_url.empty()) _enqueue(std::static_pointer_cast<ThumbnailLoader>(self()));
}

void ThumbnailLoader::finalize() {
    if (finalized()) return;
    rt::Scheduler::instance().clearTimeout(_timeout);
    _timeout = 0;
    // Lowered before close(), so that an end reported by the closing is ignored by _endLoad. The
    // queue is left once, at the end, and the next tile starts from there.
    _loading = false;
    if (_loader) _loader->close();
    UControl::finalize();
    _leaveQueue(this);
}

void ThumbnailLoader::_destoryUI() {
    if (_loader) _loader->unload();
    for (const auto& child : {std::static_pointer_cast<rt::DisplayObject>(_content),
                              std::static_pointer_cast<rt::DisplayObject>(_border)}) {
        if (child && child->parent() == this) removeChild(child);
    }
    _image.reset();
    _content.reset();
    _border.reset();
    UControl::_destoryUI();
}

// --- Drawing and touch ---

void ThumbnailLoader::_draw() {
    if (!_content) return;
    auto& g = _content->graphics();
    g.clear();
    g.beginFill(0xFFFFFF);
    g.drawRect(0, 0, _w, _h);
    g.endFill();
    _drawBorder(_paper && _paper->highlight());
}

void ThumbnailLoader::_drawBorder(bool highlight) {
    if (!_border) return;
    auto& g = _border->graphics();
    g.clear();
    UIObject::themeStyle(STYLE).getLineByID(highlight ? "border-highlight" : "border").lineStyle(g);
    g.drawRect(0, 0, _w, _h);
}

void ThumbnailLoader::handlerPaperHighlight(rt::Event&) { _drawBorder(_paper->highlight()); }

// Shows the highlight as feedback, whatever the paper's state. The release is heard globally
// because the pointer may be lifted outside the tile; handlerStageRelease then puts back the frame
// that matches the paper.
void ThumbnailLoader::handlerPress(rt::MouseEvent&) {
    _drawBorder(true);
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_UP, std::static_pointer_cast<ThumbnailLoader>(self()),
                                                &ThumbnailLoader::handlerStageRelease);
}

void ThumbnailLoader::handlerStageRelease(rt::MouseEvent&) {
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, this, &ThumbnailLoader::handlerStageRelease);
    _drawBorder(_paper && _paper->highlight());
}

void ThumbnailLoader::handlerClick(rt::MouseEvent&) {
    if (_paper && !_paper->highlight()) dispatchEvent(ClipEvent(ClipEvent::THUMBNAIL_CLICK));
}

std::shared_ptr<rt::BitmapData> ThumbnailLoader::duplicateBitmap() const {
    // Rounds up, so a fractional edge is kept: 112.4 becomes 113. The lower limit of 1 gives even
    // a tile without size a one-pixel bitmap.
    const int w = std::max(1, static_cast<int>(std::ceil(_w)));
    const int h = std::max(1, static_cast<int>(std::ceil(_h)));
    auto data = std::make_shared<rt::BitmapData>(w, h, true, 0);
    data->draw(*this);
    return data;
}
