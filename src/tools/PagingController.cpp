/*
 * Keeps three label displays moving as one wheel over a page cursor. A press on the detector
 * starts a watch on the global dispatcher; its moves relabel and slide the displays, and its
 * release asks the cursor for a new index. The cursor's after-move event, or a refused move after
 * a drag, starts a roll toward _targetPos, and the end of the roll labels the displays from the
 * cursor again. _currentIndex is the view labelled in the centre, not the cursor's own: it runs
 * ahead of the cursor in a drag and behind it in a roll.
 */
#include "tools/PagingController.h"

#include "app/ServiceRegistry.h"
#include "app/globalEventDispatcher.h"
#include "framework/content/INeedle.h"
#include "framework/content/IPage.h"
#include "framework/core/create.h"
#include "framework/events/NeedleEvent.h"
#include "framework/theme/StyleValue.h"
#include "framework/theme/XMLTextFormat.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Sprite.h"
#include "runtime/input/MouseEvent.h"
#include "theme/ThemeManager.h"
#include "tools/PageDisplay.h"

#include <algorithm>
#include <cmath>

namespace {

// Together with this, a key makes up the ListenerId, so a removal has to use the same key as its
// add call.
const char* const PRESS_KEY = "wheelPress";
const char* const MOVE_KEY = "wheelMove";
const char* const UP_KEY = "wheelRelease";
const char* const NEEDLE_KEY = "wheelNeedle";
const char* const ROLL_KEY = "wheelRoll";
const char* const EDIT_KEY = "wheelEdit";

// Without a theme manager there are no skins; the code using the bitmaps allows for null, and
// widthOf then counts 0.
std::shared_ptr<rt::Bitmap> themeBitmap(const char* name) {
    return themeManager ? themeManager->getBitmapByID(name) : nullptr;
}

double widthOf(const std::shared_ptr<rt::Bitmap>& bitmap) { return bitmap ? bitmap->width() : 0; }

} // namespace

PagingController::PagingController() : UIObject(themeStyle("toolbar.paging")) {}

PagingController::~PagingController() = default;

void PagingController::_configUI() {
    UIObject::_configUI();
    _bgL = themeBitmap("skin_Paging_BG_Left");
    _bgC = themeBitmap("skin_Paging_BG_Center");
    _bgR = themeBitmap("skin_Paging_BG_Right");
    for (const auto& bitmap : {_bgL, _bgC, _bgR})
        if (bitmap) addChild(bitmap);
    _pagePrev = create<PageDisplay>();
    _pageCurrent = create<PageDisplay>();
    _pageNext = create<PageDisplay>();
    _pageCurrent->setBackground(true);
    for (const auto& display : {_pagePrev, _pageCurrent, _pageNext}) addChild(display);
    // Added last, the detector lies over the displays and takes the presses for all three. Which
    // label was meant is worked out from the coordinates.
    _mouseDetector = std::make_shared<rt::Sprite>();
    addChild(_mouseDetector);
}

void PagingController::_configListeners() {
    UIObject::_configListeners();
    std::weak_ptr<PagingController> weak = std::static_pointer_cast<PagingController>(self());
    _mouseDetector->addWeakEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, PRESS_KEY}, weak,
                                         [weak](rt::Event& e) {
                                             auto wheel = weak.lock();
                                             auto* press = dynamic_cast<rt::MouseEvent*>(&e);
                                             if (wheel && press && !wheel->finalized()) wheel->handlerPress(*press);
                                         });
    _pageCurrent->addWeakEventListener(PageDisplay::COMPLETE, rt::ListenerId{this, EDIT_KEY}, weak, [weak](rt::Event& e) {
        if (auto wheel = weak.lock())
            if (!wheel->finalized()) wheel->handlerEditComplete(e);
    });
}

void PagingController::_clearListeners() {
    UIObject::_clearListeners();
    if (_mouseDetector) _mouseDetector->removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, PRESS_KEY});
    if (_pageCurrent) _pageCurrent->removeEventListener(PageDisplay::COMPLETE, rt::ListenerId{this, EDIT_KEY});
    // The pointer watch and the roll listen on the global dispatcher and the needle listeners sit
    // on the cursor, so none of them would go away with the wheel's own children.
    _stopPointerWatch();
    _stopRoll();
    _forgetNeedle();
}

void PagingController::_afterConfig() {
    UIObject::_afterConfig();
    _applyTextFormats();
}

void PagingController::finalize() {
    if (finalized()) return;
    UIObject::finalize();
    // The cursor is dropped last, because _forgetNeedle has to reach it through _needle to take
    // the listeners off.
    _needle.reset();
}

void PagingController::_destoryUI() {
    UIObject::_destoryUI();
    for (const auto& display : {_pagePrev, _pageCurrent, _pageNext}) {
        if (!display) continue;
        display->finalize();
        if (display->parent() == this) removeChild(display);
    }
    for (const auto& bitmap : {_bgL, _bgC, _bgR})
        if (bitmap && bitmap->parent() == this) removeChild(bitmap);
    if (_mouseDetector && _mouseDetector->parent() == this) removeChild(_mouseDetector);
}

void PagingController::_applyTextFormats() {
    const std::pair<PageDisplay*, const char*> formats[] = {
        {_pagePrev.get(), "prevText"}, {_pageCurrent.get(), "currentText"}, {_pageNext.get(), "nextText"}};
    for (const auto& [display, id] : formats) {
        if (!display) continue;
        const XMLTextFormat format = _style.getTextFormatByID(id);
        display->setDefaultTextFormat(format.toTextFormat(), StyleValue::drawable(format.alpha()));
    }
}

void PagingController::_updateGraphics() {
    UIObject::_updateGraphics();
    // The style held so far is the one fetched earlier, so it is fetched again before the formats
    // are read from it.
    _style = themeStyle("toolbar.paging");
    _applyTextFormats();
    // The labels take their new height at the next labelling.
    if (needle()) _sequence(_currentIndex, true);
}

// --- Layout ---

void PagingController::_arrange() {
    const double left = widthOf(_bgL), right = widthOf(_bgR);
    if (_bgL) _bgL->setPosition(0, 0);
    if (_bgC) {
        _bgC->setPosition(left, 0);
        _bgC->setWidth(std::max(0.0, _w - left - right));
    }
    if (_bgR) _bgR->setPosition(_w - right, 0);
    // The three widths add up to _w less one SPAN at either end. For a width of 200 they are 55,
    // 80 and 55, running from 5 to 195.
    const double side = 0.3 * _w - SPAN, centre = 0.4 * _w;
    double x = SPAN;
    for (const auto& [display, width] : {std::pair{_pagePrev, side}, {_pageCurrent, centre}, {_pageNext, side}}) {
        display->setSize(width, _h);
        display->setPosition(x, 0);
        display->render();
        x += width;
    }
}

void PagingController::_draw() {
    auto& g = _mouseDetector->graphics();
    g.clear();
    // The band reaches TOUCH_MARGIN above and below the strip, the same area in which
    // handlerRelease accepts the tap that opens the editor.
    g.beginFill(0, 0);
    g.drawRect(0, -TOUCH_MARGIN, _w, _h + 2 * TOUCH_MARGIN);
    g.endFill();
    graphics().clear();
}

// --- The cursor ---

void PagingController::setNeedle(const std::shared_ptr<INeedle>& needle) {
    if (finalized() || needle == this->needle()) return;
    // The old cursor has to be let go while _needle still points to it. A roll begun for it stops
    // too, or it would go on to move the new cursor's labels.
    _forgetNeedle();
    _stopRoll();
    _needle = needle;
    if (!needle) {
        _currentIndex = NO_INDEX;
        for (const auto& display : {_pagePrev, _pageCurrent, _pageNext}) display->clear();
        return;
    }
    _listenNeedle(needle);
    // Forced, since another book can stand at the same index with different page ids.
    _sequence(needle->currentIndex(), true);
}

void PagingController::_listenNeedle(const std::shared_ptr<INeedle>& needle) {
    std::weak_ptr<PagingController> weak = std::static_pointer_cast<PagingController>(self());
    auto on = [&](const char* type, void (PagingController::*handler)(rt::Event&)) {
        // Both listeners share NEEDLE_KEY and differ by event type. _forgetNeedle goes through the
        // same two types, so a type added here has to be added there.
        needle->addWeakEventListener(type, rt::ListenerId{this, NEEDLE_KEY}, weak, [weak, handler](rt::Event& e) {
            if (auto wheel = weak.lock())
                if (!wheel->finalized()) ((*wheel).*handler)(e);
        });
    };
    on(NeedleEvent::AFTER_MOVE, &PagingController::handlerAfterMove);
    on(NeedleEvent::CHANGE_PLAY_SIZE, &PagingController::handlerChangeBlockSize);
    // "beforeMove" is heard and changes nothing.
}

void PagingController::_forgetNeedle() {
    auto needle = _needle.lock();
    if (!needle) return;
    for (const char* type : {NeedleEvent::AFTER_MOVE, NeedleEvent::CHANGE_PLAY_SIZE})
        needle->removeEventListener(type, rt::ListenerId{this, NEEDLE_KEY});
}

// The labels are left alone for now: they first roll to _targetPos, and handlerRoll labels them at
// the end.
void PagingController::handlerAfterMove(rt::Event&) { _startRoll(); }

void PagingController::handlerChangeBlockSize(rt::Event&) {
    // The neighbouring views are playSize apart, so their labels can change although the index
    // does not.
    if (auto needle = this->needle()) _sequence(needle->currentIndex(), true);
}

// --- Labels ---

std::string PagingController::_label(const INeedle& needle, long long index) const {
    // Callers count in long long, so an index outside int is turned away before the cast. Pages
    // with the ids 12 and 13 give "12-13", a single page its id alone, and no pages an empty
    // label.
    if (index < INT_MIN || index > INT_MAX) return "";
    const auto pages = needle.getPagesByIndex(static_cast<int>(index), static_cast<unsigned>(needle.playSize()));
    if (!pages || pages->empty()) return "";
    if (pages->size() == 1) return pages->front()->id();
    return pages->front()->id() + "-" + pages->back()->id();
}

long long PagingController::_sequence(long long index, bool forced) {
    auto needle = this->needle();
    if (!needle) return 0;
    auto spine = needle->spine();
    const long long count = spine ? spine->pagesCount() : 0;
    // A view wider than the book leaves nothing to go to but its start.
    const long long max = std::max(0LL, count - needle->blockSize());
    // With 10 pages and a block size of 2, max is 8, so a drag that asks for 12 ends at 8. Without
    // a spine both are 0.
    index = std::clamp(index, 0LL, max);
    if (index != _currentIndex || forced) {
        const long long p = needle->playSize();
        // Two views either side of index; each display shows three in a row.
        std::string labels[5];
        for (int i = 0; i < 5; ++i) labels[i] = _label(*needle, index + (i - 2) * p);
        // At index 10 with a play size of 2 the labels stand for 6, 8, 10, 12 and 14. At rest the
        // displays show 8, 10 and 12; with the strips at -1 they show 10, 12 and 14, the row of
        // the next view. setPages also puts each strip back to 0.
        _pagePrev->setPages(labels[0], labels[1], labels[2]);
        _pageCurrent->setPages(labels[1], labels[2], labels[3]);
        _pageNext->setPages(labels[2], labels[3], labels[4]);
    }
    _currentIndex = static_cast<int>(index);
    return max;
}

void PagingController::_setPositions(double position) {
    for (const auto& display : {_pagePrev, _pageCurrent, _pageNext}) display->setPosition(position);
}

// --- Pointer ---

rt::Point PagingController::_local(const rt::MouseEvent& event) const {
    // The move and release events come through the global dispatcher, so the stage coordinates are
    // converted here to the wheel's own.
    return globalToLocal({event.stageX, event.stageY});
}

bool PagingController::_inTouchArea(const PageDisplay& display, rt::Point p) const {
    return p.x >= display.x() && p.x <= display.x() + display.width() && p.y >= display.y() - TOUCH_MARGIN &&
           p.y <= display.y() + display.height() + TOUCH_MARGIN;
}

void PagingController::handlerPress(rt::MouseEvent& event) {
    auto needle = this->needle();
    // A second press while one is under way is ignored, so the start point and the listeners of
    // the first one stand.
    if (!needle || !needle->spine() || _press != Press::None) return;
    const rt::Point p = _local(event);
    _startX = p.x;
    _startY = p.y;
    const auto& c = *_pageCurrent;
    // The centre counts without the touch margin. A press just above or below it is a drag from
    // the start and cannot open the editor.
    const bool onCentre = p.x >= c.x() && p.x <= c.x() + c.width() && p.y >= c.y() && p.y <= c.y() + c.height();
    _press = onCentre ? Press::Pending : Press::Dragging;
    std::weak_ptr<PagingController> weak = std::static_pointer_cast<PagingController>(self());
    auto on = [&](const char* type, const char* key, void (PagingController::*handler)(rt::MouseEvent&)) {
        // Heard globally, so a drag goes on and is ended properly when the pointer leaves the
        // wheel.
        globalEventDispatcher::addWeakEventListener(type, rt::ListenerId{this, key}, weak, [weak, handler](rt::Event& e) {
            auto wheel = weak.lock();
            auto* pointer = dynamic_cast<rt::MouseEvent*>(&e);
            if (wheel && pointer && !wheel->finalized()) ((*wheel).*handler)(*pointer);
        });
    };
    on(rt::MouseEvent::MOUSE_MOVE, MOVE_KEY, &PagingController::handlerPointerMove);
    on(rt::MouseEvent::MOUSE_UP, UP_KEY, &PagingController::handlerRelease);
}

void PagingController::_stopPointerWatch() {
    // _press also tells whether the two listeners are on, so it must not be set back to None
    // anywhere else.
    if (_press == Press::None) return;
    _press = Press::None;
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_MOVE, rt::ListenerId{this, MOVE_KEY});
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, rt::ListenerId{this, UP_KEY});
}

void PagingController::handlerPointerMove(rt::MouseEvent& event) {
    if (_press == Press::Pending) {
        const rt::Point p = _local(event);
        // A move of 2 by 2 is about 2.8 long and keeps the press pending; 3 by 1 is about 3.2 and
        // makes it a drag for good, even if the pointer comes back.
        if (std::hypot(p.x - _startX, p.y - _startY) <= EDIT_TOLERANCE) return;
        _press = Press::Dragging;
    }
    if (_press == Press::Dragging) _drag(event);
}

void PagingController::_drag(const rt::MouseEvent& event) {
    auto needle = this->needle();
    const double width = _pageCurrent->width();
    if (!needle || width <= 0) return;
    // The finger leads now; a roll left over would pull against it.
    _stopRoll();
    // The distance is measured in widths of the centre display: 104 to the right at a width of 80
    // gives 1.3.
    const double v = (_local(event).x - _startX) / width;
    const long long p = needle->playSize();
    // The cursor does not move during the drag, so each event counts from the same start. Counting
    // from _currentIndex would add up the steps already taken.
    const long long from = needle->currentIndex();
    double position = 0;
    if (v > 0) {
        // Toward earlier pages, stopping at the first view.
        _sequence(from - static_cast<long long>(std::floor(v)) * p);
        position = _currentIndex <= 0 ? 0 : v - std::floor(v);
    } else {
        // Toward later pages, stopping at the last view.
        const long long max = _sequence(from - static_cast<long long>(std::ceil(v)) * p);
        position = _currentIndex == max ? 0 : v - std::trunc(v);
    }
    // This has to follow _sequence, whose setPages calls put the strips back to 0.
    _setPositions(position);
}

void PagingController::handlerRelease(rt::MouseEvent& event) {
    // Copied first, because _stopPointerWatch resets _press.
    const Press press = _press;
    _stopPointerWatch();
    auto needle = this->needle();
    if (!needle) return;
    const rt::Point p = _local(event);
    if (press == Press::Pending) {
        const bool onWheel = p.x >= 0 && p.x <= _w && p.y >= -TOUCH_MARGIN && p.y <= _h + TOUCH_MARGIN;
        if (onWheel) _pageCurrent->edit();
        return;
    }
    const long long step = needle->playSize();
    // A press on a side label is Dragging from the start, so the distance alone tells a tap there.
    // A centre press that moved 5 within its label also comes here, matches neither side and only
    // has its labels put back.
    if (std::hypot(p.x - _startX, p.y - _startY) < CLICK_TOLERANCE) {
        // A tap. No record of the last one: the cursor itself refuses a
        // repeat, and a tap back to the first view must work.
        bool moved = false;
        if (_inTouchArea(*_pageNext, p)) {
            // goTo may already have started the roll through the after-move event, but the roll
            // reads _targetPos no earlier than the next frame. Setting it only on success keeps a
            // refused tap from turning a roll under way.
            if ((moved = needle->goTo(static_cast<int>(_currentIndex + step)))) _targetPos = -1;
        } else if (_inTouchArea(*_pagePrev, p)) {
            if ((moved = needle->goTo(static_cast<int>(_currentIndex - step)))) _targetPos = 1;
        }
        // What the finger moved of the labels goes back.
        if (!moved && !_rolling) _setPositions(0);
        return;
    }
    // A position of 0.6 or 0.5 gives 1, -0.5 gives 0 and -0.6 gives -1. With index 10 and a step
    // of 2, a target of 1 then asks for index 8.
    _targetPos = static_cast<int>(std::floor(_pageCurrent->position() + 0.5));
    // An accepted move starts the roll through handlerAfterMove; after a refused one it is started
    // here, so the labels do not stay between two views.
    if (!needle->goTo(static_cast<int>(_currentIndex - _targetPos * step))) _startRoll();
}

// --- Roll ---

void PagingController::_startRoll() {
    // A turn during a roll does not add a second listener; the running roll just heads for the new
    // _targetPos.
    if (_rolling || finalized()) return;
    _rolling = true;
    std::weak_ptr<PagingController> weak = std::static_pointer_cast<PagingController>(self());
    globalEventDispatcher::addWeakEventListener(rt::DisplayEvents::ENTER_FRAME, rt::ListenerId{this, ROLL_KEY}, weak,
                                                [weak](rt::Event& e) {
                                                    if (auto wheel = weak.lock())
                                                        if (!wheel->finalized()) wheel->handlerRoll(e);
                                                });
}

void PagingController::_stopRoll() {
    if (!_rolling) return;
    _rolling = false;
    globalEventDispatcher::removeEventListener(rt::DisplayEvents::ENTER_FRAME, rt::ListenerId{this, ROLL_KEY});
}

void PagingController::handlerRoll(rt::Event&) {
    // Each frame covers 0.3 of what is left. From 0 to -1 the strips go to -0.3, -0.51, -0.657 and
    // so on; on the seventh frame the step is about 0.035, below ROLL_END, and they jump to the
    // target.
    const double d = (_targetPos - _pageCurrent->position()) * ACCELERATION;
    if (std::abs(d) >= ROLL_END) return _setPositions(_pageNext->position() + d);
    _stopRoll();
    _setPositions(_targetPos);
    auto needle = this->needle();
    if (!needle) return;
    // Labels left off their rest by a refused turn are labelled again, so
    // the centre always ends on the cursor's view.
    _sequence(needle->currentIndex(), _targetPos != 0);
}

// --- Typing a page id ---

void PagingController::handlerEditComplete(rt::Event&) {
    auto needle = this->needle();
    auto spine = needle ? needle->spine() : nullptr;
    // The display is still in edit after Enter, so each way out of this handler ends the edit,
    // either by cancelEdit or by completeEdit.
    if (!spine) return _pageCurrent->cancelEdit();
    std::string id = _pageCurrent->text();
    std::erase(id, ' ');
    const int index = spine->getPageIndexByID(id);
    // An id without a page, or one that gives the cursor's firstIndex or lastIndex, asks for no
    // move, and the label gets its old text back.
    if (index < 0 || index == needle->firstIndex() || index == needle->lastIndex()) return _pageCurrent->cancelEdit();
    // The edit ends before the move, so the field is a plain label again by the time anything
    // labels it anew.
    _pageCurrent->completeEdit();
    // A refused move leaves the typed id on the label: label it again.
    if (!needle->goTo(index)) _sequence(needle->currentIndex(), true);
}
