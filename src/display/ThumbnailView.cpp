/*
 * Builds clips from a book's contents and lays them out along one axis, turning their events into
 * layout changes and page moves. Top-level clips are made at configuration, while those of
 * sub-entries are made when their chapter opens. Both come from _createClip, which registers the
 * tile and the listeners, so nested clips report to this view directly. Opening, closing, resizing
 * and mode changes end in _arrangeClips, which places the top-level clips and records the extent
 * used for scrolling.
 */
#include "display/ThumbnailView.h"

#include "app/ServiceRegistry.h"
#include "app/_LanguageManager.h"
#include "display/PaperClip.h"
#include "display/PaperClipDirection.h"
#include "display/ThumbnailCollection.h"
#include "display/ThumbnailLoader.h"
#include "framework/content/IBook.h"
#include "framework/content/INavPoint.h"
#include "framework/content/INeedle.h"
#include "framework/content/IPaper.h"
#include "framework/content/ISpine.h"
#include "framework/content/ITOC.h"
#include "framework/core/create.h"
#include "framework/effects/ResizeTransition.h"
#include "framework/events/ClipEvent.h"

namespace {

const char* const CLIP_KEY = "thumbnailViewClip";

} // namespace

ThumbnailView::ThumbnailView(std::shared_ptr<IBook> book) : _book(std::move(book)) {}

ThumbnailView::~ThumbnailView() = default;

void ThumbnailView::_afterConfig() {
    ViewForm::_afterConfig();
    // Has to be replaced before the loop: _createClip adds its tiles to whatever collection the
    // registry holds at that moment.
    thumbnails = std::make_shared<ThumbnailCollection>();
    const auto toc = _book ? _book->toc() : nullptr;
    const auto entries = toc ? toc->getNavPointsByLevel(1) : std::nullopt;
    for (const auto& entry : entries.value_or(NavPointList{})) {
        auto clip = _createClip(entry, 1);
        if (!clip) continue;
        // Only the first clip may start open, and only when it is a chapter: its
        // sub-entries' tiles then queue right after its own; later chapters wait.
        if (_clips.empty() && clip->clipChildren() > 0) clip->setExpanded(true);
        _clips.push_back(clip);
        addBodyChild(clip);
    }
    _arrangeClips();
    if (languageManager) setTitle(languageManager->getResourceString(CAPTION).value_or(""));
}

void ThumbnailView::_clearListeners() {
    ViewForm::_clearListeners();
    // Nested clips are in this list but not in _clips, and may be gone already, hence the weak
    // references.
    for (const auto& weak : _heard)
        if (const auto clip = weak.lock()) _unlisten(*clip);
    _heard.clear();
}

void ThumbnailView::_destoryUI() {
    for (const auto& clip : _clips) {
        removeBodyChild(clip);
        clip->finalize();
    }
    _clips.clear();
    _book.reset();
    ViewForm::_destoryUI();
}

std::shared_ptr<PaperClip> ThumbnailView::_createClip(const std::shared_ptr<INavPoint>& entry, int level) {
    if (!entry || !_book) return nullptr;
    const auto paper = std::dynamic_pointer_cast<IPaper>(_book->getItemByHref(entry->href()));
    // Nothing to show: the entry and its sub-entries are left out.
    if (!paper) return nullptr;
    // Through whichever collection is current when the clip is made.
    auto tile = thumbnails ? thumbnails->addThumbnailByPaper(paper) : create<ThumbnailLoader>(paper);
    // The collection refers to the tile weakly, so the local pointer keeps it alive until the clip
    // has been made with it.
    auto clip = create<PaperClip>(tile, entry, level);
    clip->setDirection(fullDisplay() ? PaperClipDirection::VERTICAL : PaperClipDirection::HORIZONTAL);
    _listen(clip);
    return clip;
}

void ThumbnailView::_listen(const std::shared_ptr<PaperClip>& clip) {
    // The listeners are stored on the clip itself; capturing a shared pointer there would make the
    // clip keep itself alive.
    std::weak_ptr<PaperClip> weak = clip;
    const rt::ListenerId id{this, CLIP_KEY};
    clip->addEventListener(ClipEvent::THUMBNAIL_CLICK, id, [this, weak](rt::Event&) {
        if (auto c = weak.lock()) handlerThumbnailClick(*c);
    });
    if (clip->clipChildren() > 0) {
        clip->addEventListener(ClipEvent::EXPAND, id, [this, weak](rt::Event&) {
            if (auto c = weak.lock()) handlerExpand(*c);
        });
        // Closing changes the clip's size but needs no new clips, so arranging is enough.
        clip->addEventListener(ClipEvent::CLOSE, id, [this](rt::Event&) { _arrangeClips(); });
    }
    _heard.push_back(clip);
}

// What _listen registered: the view registers nothing else on a clip.
void ThumbnailView::_unlisten(PaperClip& clip) { clip.removeListenersOf(this); }

// Children sit one level deeper than their parent: a clip at level 1 gets children at level 2.
// Entries for which _createClip gives null are passed over, so fewer clips than clipChildren() may
// be added.
void ThumbnailView::_loadChildren(PaperClip& clip) {
    const auto& entry = clip.navPoint();
    for (int i = 0; i < clip.clipChildren(); ++i)
        if (auto child = _createClip(entry->getChildAt(i), clip.level() + 1)) clip.addClip(child);
}

// Making the children here delays their tiles, and so their image loads, until the chapter is
// opened.
void ThumbnailView::handlerExpand(PaperClip& clip) {
    if (!clip.childrenLoaded()) _loadChildren(clip);
    _arrangeClips();
}

void ThumbnailView::handlerThumbnailClick(PaperClip& clip) {
    const auto& paper = clip.loader()->paper();
    const auto spine = _book ? _book->spine() : nullptr;
    const auto needle = spine ? spine->needle() : nullptr;
    if (!paper || !needle) return;
    const int index = spine->getPageIndexByID(paper->id());
    // A page outside the reading order has nowhere to go.
    if (index < 0) return;
    // The needle moves before the event goes out, so listeners find the new position already set.
    needle->goTo(index);
    dispatchEvent(ClipEvent(ClipEvent::THUMBNAIL_CLICK));
}

// --- Arranging ---

void ThumbnailView::setSize(double width, double height) {
    // Compared before the base call, which takes over the new size and would make the two look
    // equal.
    const bool changed = width != _w || height != _h;
    ViewForm::setSize(width, height);
    // The easing frames arrange through the hook already.
    if (changed && !(transition() && transition()->resizing())) _arrangeClips();
}

void ThumbnailView::_arrangeBody() {
    const char* direction = fullDisplay() ? PaperClipDirection::VERTICAL : PaperClipDirection::HORIZONTAL;
    for (const auto& clip : _clips) clip->setDirection(direction);
    _arrangeClips();
}

void ThumbnailView::_arrangeClips() {
    if (finalized()) return;
    const double w = _bodyArea.width;
    const double h = _bodyArea.height;
    // Starts one SPAN in and adds one after each clip. If SPAN were 10, clips 100 and 60 wide
    // would stand at x = 10 and x = 120, and the content would end at 180: the last gap is not
    // part of the extent.
    double at = PaperClip::SPAN;
    // The clips' own sizes give the extent: their content stays inside them.
    _content = {};
    for (const auto& clip : _clips) {
        // Sized first, because the clip's resulting width or height decides where the next one
        // goes.
        clip->setSize(w, h);
        if (fullDisplay()) {
            clip->setPosition(0, at);
            at += clip->height() + PaperClip::SPAN;
        } else {
            clip->setPosition(at, 0);
            at += clip->width() + PaperClip::SPAN;
        }
        _content = _content.united({clip->x(), clip->y(), clip->width(), clip->height()});
    }
    _updateScrollRect();
}

rt::Rect ThumbnailView::_bodyContentBounds() const { return _content; }
