/*
 * Keeps a cursor on a book's spine together with the pages shown there. goTo(), next(), prev(),
 * reset() and the history command all end in move(), which gets its view from select(), lets
 * "beforeMove" listeners veto, swaps the view and the highlight, and announces "afterMove".
 * setPlaySize() rebuilds the view in place without those two events. _indexOffset and _playSize
 * decide how select() groups pages, so the offset is worked out again whenever the size changes.
 */
#include "content/Needle.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "app/commander.h"
#include "content/Paper.h"
#include "framework/content/GuideType.h"
#include "framework/content/IPage.h"
#include "framework/events/Commands.h"
#include "framework/events/NeedleEvent.h"
#include "framework/logging/Level.h"
#include "framework/logging/Message.h"

#include <algorithm>

namespace {

// Every paper fills at least its own position.
int blockOf(const IPaper& paper) { return std::max(1, paper.blockSize()); }

} // namespace

Needle::Needle(std::shared_ptr<ISpine> spine, std::optional<int> startIndex, int playSize)
    : _spine(spine), _playSize(std::max(1, playSize)) {
    if (auto first = spine ? spine->getPage(0) : nullptr)
        if (auto paper = first->paper(); paper && paper->type() == GuideType::COVER) _cover = first;
    commander::addCommandListener(Commands::HISTORY_BACK, this, &Needle::handlerHistoryBack);
    _listening = true;
    // Needed before the first move, because select() groups by the offset. If that move fails, the
    // cursor stays at NO_POSITION, where next() and prev() do nothing.
    computeOffset();
    move(startIndex.value_or(0), true);
}

Needle::~Needle() { stopListening(); }

void Needle::finalize() {
    stopListening();
    _spine.reset();
    _pages.clear();
    _cover.reset();
}

void Needle::stopListening() {
    if (!_listening) return;
    _listening = false;
    commander::removeCommandListener(Commands::HISTORY_BACK, this, &Needle::handlerHistoryBack);
}

// With a cover and views of 2, the offset of 1 leaves page 0 alone and pairs 1-2, 3-4; without it
// the pairs are 0-1, 2-3.
void Needle::computeOffset() { _indexOffset = _cover && _playSize != 1 ? 1 : 0; }

int Needle::lastIndex() const { return _pages.empty() ? _currentIndex : _pages.back()->index(); }

std::optional<PageList> Needle::getPagesByIndex(int index, unsigned size) const { return select(index, size); }

std::optional<PageList> Needle::select(long long index, long long size) const {
    auto spine = _spine.lock();
    if (!spine) return std::nullopt;
    const long long count = spine->pagesCount();
    if (index < -_indexOffset || index > count - 1) return std::nullopt;
    if (_cover && index < 1) return PageList{_cover};
    size = std::max(1LL, size);
    // Rounds down to the start of the view: at size 2 and offset 1, index 4 gives 4 - (4 - 1) % 2
    // = 3.
    const long long start = index - (index - _indexOffset) % size;
    PageList view;
    long long total = 0;
    for (long long i = start; i < count && total < size;) {
        auto page = spine->getPage(static_cast<int>(i));
        auto paper = page ? page->paper() : nullptr;
        if (!paper) {
            if (_warned.insert(static_cast<int>(i)).second && logger)
                logger->log(Message("Page without a paper skipped.", Level::WARNING,
                                    CodeLocation("Needle", "getPagesByIndex"), page ? page->id() : std::string()));
            total += 1;
            i += 1;
            continue;
        }
        total += blockOf(*paper);
        // A paper of block size 2 takes two positions, so the index after it is passed over; total
        // may go beyond size when a wide block comes last.
        i += blockOf(*paper);
        view.push_back(std::move(page));
    }
    if (view.empty()) return std::nullopt;
    return view;
}

void Needle::highlight(bool on) {
    // A copy: a listener may move the cursor again.
    const PageList view = _pages;
    if (on) _blockSize = 0;
    for (const auto& page : view) {
        auto paper = std::dynamic_pointer_cast<Paper>(page->paper());
        if (!paper) continue;
        if (on) _blockSize += blockOf(*paper);
        paper->setHighlight(on);
    }
}

bool Needle::move(int index, bool record) {
    if (index == _currentIndex || !select(index, _playSize)) return false;
    if (!dispatchEvent(NeedleEvent(NeedleEvent::BEFORE_MOVE, false, true))) return false;
    highlight(false);
    // Selected again: a listener of "beforeMove" may have changed the mode.
    auto view = select(index, _playSize);
    if (!view) {
        highlight(true);
        return false;
    }
    if (record && _currentIndex != NO_POSITION) _history.addItem(_currentIndex);
    _pages = std::move(*view);
    // The cursor goes to the view's first page, not to the index asked for: 4 in the view 3-4
    // becomes 3.
    _currentIndex = _pages.front()->index();
    highlight(true);
    dispatchEvent(NeedleEvent(NeedleEvent::AFTER_MOVE));
    return true;
}

bool Needle::goTo(int index) { return move(index, true); }

bool Needle::step(long long first, long long by) {
    auto spine = _spine.lock();
    if (!spine || _currentIndex == NO_POSITION) return false;
    const long long count = spine->pagesCount();
    // With a cover, the lower bound lets prev() reach it: from 1 at size 2 the target is -1, which
    // select() answers with the cover.
    for (long long target = first; target >= -_indexOffset && target < count; target += by)
        if (select(target, _playSize)) return move(static_cast<int>(target), true);
    return false;
}

bool Needle::next() {
    // A paper of block size 2 at play size 1 needs a step of 2. From the cover at size 2 the
    // target is 2, which select() rounds back to 1.
    const long long by = std::max(_blockSize, _playSize);
    return step(static_cast<long long>(_currentIndex) + by, _playSize);
}

bool Needle::prev() { return step(static_cast<long long>(_currentIndex) - _playSize, -_playSize); }

void Needle::reset() {
    const int left = _currentIndex;
    // Otherwise move() would turn down a reset at index 0 as no change.
    _currentIndex = NO_POSITION;
    // A vetoed reset leaves the cursor where it was, index and view agreeing.
    if (!move(0, false)) _currentIndex = left;
}

void Needle::setPlaySize(int size) {
    _playSize = std::max(1, size);
    computeOffset();
    if (!_pages.empty()) {
        highlight(false);
        if (auto view = select(_currentIndex, _playSize)) _pages = std::move(*view);
        highlight(true);
    }
    dispatchEvent(NeedleEvent(NeedleEvent::CHANGE_PLAY_SIZE));
}

// The move is not recorded, or going back twice would return to the place just left.
void Needle::handlerHistoryBack(CommandEvent&) {
    // The entry is used up whether or not the move happens.
    if (auto entry = _history.pop()) move(*entry, false);
}
