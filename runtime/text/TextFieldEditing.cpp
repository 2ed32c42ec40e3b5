// TextField: what the user does to a field (keys, pointer, wheel, focus)
// and the blinking caret.
#include "runtime/text/TextField.h"

#include "runtime/display/FocusEvent.h"
#include "runtime/display/Stage.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/input/MouseEvent.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// The caret is shown for 500 ms and hidden for 500 ms, so a full blink takes one second.
constexpr std::int64_t kBlinkMs = 500;

// The event's own text wins, and charCode is used only when that text is empty. Control characters
// are stripped from either source, so the result can be empty, which onKeyDown takes as nothing
// typed.
QString typedText(const KeyboardEvent& e) {
    QString t = QString::fromStdString(e.text);
    if (t.isEmpty() && e.charCode >= 0x20 && e.charCode != 0x7F) t = QString::fromUcs4(&e.charCode, 1);
    t.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return t;
}

} // namespace

// Needs focus and an input field. An edit command is handled before the Ctrl test, otherwise one
// that arrives with Ctrl held would be dropped as an application shortcut.
void TextField::onKeyDown(KeyboardEvent& e) {
    if (e.target() != this || type_ != TextFieldType::Input || !hasFocus()) return;
    // A key the input method let through ends its composition first.
    if (e.keyCode != Keys::SHIFT && e.keyCode != Keys::CONTROL && e.keyCode != Keys::ALT) commitComposition();
    if (e.command != EditCommand::None) {
        edit(e.command);
        return;
    }
    // Other Ctrl combinations are shortcuts for the application, never typing.
    if (e.ctrlKey) return;
    // Fetched after the composition is committed, because committing changes the text and moves
    // the caret.
    const TextFieldLayout& l = layout();
    const bool shift = e.shiftKey;
    const bool hasSelection = anchor_ != caret_;
    switch (e.keyCode) {
    case Keys::LEFT:
        // A plain arrow collapses a selection to its edge instead of stepping. With anchor 2 and
        // caret 5, Left goes to 2 and Right goes to 5.
        if (hasSelection && !shift) moveCaret(selectionBeginIndex(), false);
        else moveCaret(l.previousPosition(caret_), shift);
        return;
    case Keys::RIGHT:
        if (hasSelection && !shift) moveCaret(selectionEndIndex(), false);
        else moveCaret(l.nextPosition(caret_), shift);
        return;
    case Keys::UP: moveVertically(-1, shift); return;
    case Keys::DOWN: moveVertically(1, shift); return;
    case Keys::HOME:
        if (l.lineCount() > 0) moveCaret(l.line(l.lineOfIndex(caret_)).start, shift);
        return;
    case Keys::END:
        if (l.lineCount() > 0) {
            const int li = l.lineOfIndex(caret_);
            const auto& ln = l.line(li);
            // For a wrapped line with start 0 and length 6 this gives 6, which lineOfIndex assigns
            // to the next line. Stepping back one position keeps the caret on the line it was on.
            int end = ln.start + ln.length;
            // A wrapped line's end is where the next line starts.
            if (li + 1 < l.lineCount() && l.line(li + 1).paragraph == ln.paragraph) end = l.previousPosition(end);
            moveCaret(end, shift);
        }
        return;
    case Keys::BACKSPACE:
        if (hasSelection) userReplace(selectionBeginIndex(), selectionEndIndex(), {});
        else if (caret_ > 0) userReplace(l.previousPosition(caret_), caret_, {});
        return;
    case Keys::DELETE:
        if (hasSelection) userReplace(selectionBeginIndex(), selectionEndIndex(), {});
        else if (caret_ < runs_.length()) userReplace(caret_, l.nextPosition(caret_), {});
        return;
    case Keys::ENTER:
        if (multiline_) userReplace(selectionBeginIndex(), selectionEndIndex(), QStringLiteral("\r"));
        return;
    case Keys::TAB:
    case Keys::ESCAPE:
    case Keys::BACK: return;
    default: break;
    }
    // Keys without a case above end up here, and what they type replaces the selection or goes in
    // at the caret.
    const QString t = typedText(e);
    if (!t.isEmpty()) userReplace(selectionBeginIndex(), selectionEndIndex(), t);
}

// Typing, deleting, pasting and committed compositions all come through here. Replaces [begin,
// end) and leaves the caret after the new text with nothing selected. A call that would change
// nothing returns early and sends no CHANGE.
void TextField::userReplace(int begin, int end, const QString& text) {
    QString t = text;
    if (maxChars_ > 0 && !t.isEmpty()) {
        // The range being replaced counts as free space: with a limit of 10, 9 characters present
        // and 2 of them selected, 10 - (9 - 2) leaves room for 3. With no room the edit is dropped
        // and the selected text stays.
        int room = maxChars_ - (runs_.length() - (end - begin));
        if (room <= 0) return;
        if (room < t.size()) {
            // A cut between the two halves of a surrogate pair would leave a broken character, so
            // one unit less is kept. With room for 1 and a pair at the front nothing remains, and
            // the edit is dropped.
            if (t[room - 1].isHighSurrogate()) --room;
            t.truncate(room);
        }
        if (t.isEmpty()) return;
    }
    if (begin == end && t.isEmpty()) return;
    runs_.replace(begin, end, t, defaultFormat_);
    anchor_ = caret_ = begin + static_cast<int>(t.size());
    // A negative value means no remembered column, so the next Up or Down measures from the
    // caret's new place.
    goalX_ = -1;
    contentChanged();
    scrollToCaret();
    startBlink();
    // Sent last, so listeners find the text, caret and scroll position already updated.
    dispatchEvent(Event(TextFieldEvents::CHANGE, true));
}

// The selection is the span between anchor_ and caret_. With extend the anchor stays and the span
// follows the caret; without it both meet and the selection is gone. Restarting the blink keeps
// the caret visible while it moves.
void TextField::moveCaret(int index, bool extend) {
    caret_ = std::clamp(index, 0, runs_.length());
    if (!extend) anchor_ = caret_;
    goalX_ = -1;
    scrollToCaret();
    if (hasFocus() && type_ == TextFieldType::Input) startBlink();
    changed();
}

// Keeps the column across lines of different length: from x 80 through a line that ends at 30, the
// next step aims for 80 again. Moving above the first line goes to the start of the text, and
// below the last line to its end.
void TextField::moveVertically(int lines, bool extend) {
    const TextFieldLayout& l = layout();
    if (l.lineCount() == 0) return;
    const double x = goalX_ >= 0 ? goalX_ : l.caretX(caret_);
    const int target = l.lineOfIndex(caret_) + lines;
    if (target < 0) moveCaret(0, extend);
    else if (target >= l.lineCount()) moveCaret(runs_.length(), extend);
    else moveCaret(l.indexOnLine(target, x), extend);
    // moveCaret has just cleared goalX_, so the column is put back after it.
    goalX_ = x;
}

// Scrolls no further than needed to bring the caret into view. scrollV counts lines from 1 while
// layout lines count from 0, hence the offsets by one.
void TextField::scrollToCaret() {
    const TextFieldLayout& l = layout();
    if (l.lineCount() == 0) return;
    const int caret = shownCaret();
    const int li = l.lineOfIndex(caret);
    int sv = scrollV();
    if (li + 1 < sv) {
        sv = li + 1;
    } else {
        const double bottom = l.line(li).y + l.line(li).height;
        while (sv - 1 < li && bottom - l.line(sv - 1).y > innerHeight() + 0.01) ++sv;
    }
    scrollV_ = sv;
    if (wordWrap_) {
        scrollH_ = 0;
        return;
    }
    const double cx = l.caretX(caret);
    const double room = innerWidth();
    // One unit is kept free for the caret itself: with room 100 and the caret at 150, scrollH_
    // becomes 51 and the caret shows at 99.
    if (cx - scrollH_ > room - 1) scrollH_ = cx - room + 1;
    if (cx < scrollH_) scrollH_ = cx;
    // The limit includes cx + 1 so that a caret after the longest line can still be reached. Text
    // narrower than the field gives a limit of 0.
    scrollH_ = std::clamp(scrollH_, 0.0, std::max(0.0, std::max(l.textWidth(), cx + 1) - room));
}

// Converts a point in the field to text coordinates by taking off the gutter and adding what is
// scrolled away on both axes.
int TextField::indexAtLocal(Point local) const {
    const TextFieldLayout& l = layout();
    if (l.lineCount() == 0) return 0;
    const double top = l.line(scrollV() - 1).y;
    return l.indexAt(local.x - GUTTER + scrollH_, local.y - GUTTER + top);
}

// --- Pointer and wheel ---

void TextField::onMouseDown(MouseEvent& e) {
    if (e.target() != this) return;
    if (!selectable_ && type_ != TextFieldType::Input) return;
    // Done before the hit test, so the click is measured against the text with the composition
    // already in it.
    commitComposition();
    moveCaret(indexAtLocal({e.localX, e.localY}), e.shiftKey && selectable_);
    if (!selectable_ || !stage() || selectingOn_) return;
    // Moves and the release are listened for on the stage, so a drag goes on when the pointer
    // leaves the field. A non-null selectingOn_ also prevents a second registration.
    selectingOn_ = stage();
    auto self = std::static_pointer_cast<TextField>(shared_from_this());
    selectingOn_->addWeakEventListener(MouseEvent::MOUSE_MOVE, self, &TextField::onStageMouseMove);
    selectingOn_->addWeakEventListener(MouseEvent::MOUSE_UP, self, &TextField::onStageMouseUp);
}

void TextField::onStageMouseMove(MouseEvent& e) {
    if (!selectingOn_) return;
    const int index = indexAtLocal(globalToLocal({e.stageX, e.stageY}));
    // Movement within the same caret position would otherwise restart the blink and redraw for
    // nothing.
    if (index == caret_) return;
    moveCaret(index, true);
}

void TextField::onStageMouseUp(MouseEvent&) { stopSelecting(); }

// Called on release and on loss of focus; whichever comes second finds selectingOn_ null and does
// nothing.
void TextField::stopSelecting() {
    if (!selectingOn_) return;
    // Only the stage the field is on is known to be alive.
    if (selectingOn_ == stage()) {
        selectingOn_->removeEventListener(MouseEvent::MOUSE_MOVE, this, &TextField::onStageMouseMove);
        selectingOn_->removeEventListener(MouseEvent::MOUSE_UP, this, &TextField::onStageMouseUp);
    }
    selectingOn_ = nullptr;
}

void TextField::onMouseWheel(MouseEvent& e) {
    if (e.target() != this || e.delta == 0) return;
    setScrollV(scrollV() - e.delta);
}

// --- Focus and caret ---

void TextField::onFocusIn(FocusEvent& e) {
    if (e.target() != this) return;
    if (type_ == TextFieldType::Input) startBlink();
    changed(); // the selection shows while focused
}

void TextField::onFocusOut(FocusEvent& e) {
    if (e.target() != this) return;
    // Must come before stopBlink, because a commit runs userReplace, which starts the blink again.
    commitComposition();
    stopSelecting();
    stopBlink();
    changed();
}

// Shows the caret at once and gives it a full interval before it hides. A pending timer is
// cancelled first, so that two do not toggle the caret against each other.
void TextField::startBlink() {
    auto& scheduler = Scheduler::instance();
    if (blinkId_) scheduler.clearTimeout(blinkId_);
    if (!caretOn_) {
        caretOn_ = true;
        changed();
    }
    // The timer holds a weak pointer, so it does not keep the field alive, and it does nothing if
    // the field is gone when it fires.
    std::weak_ptr<EventDispatcher> weak = weak_from_this();
    blinkId_ = scheduler.setTimeout(kBlinkMs, [weak] {
        if (auto self = weak.lock()) static_cast<TextField*>(self.get())->blink();
    });
}

void TextField::blink() {
    // This timer has fired, so its id is dropped before stopBlink could try to clear it.
    blinkId_ = 0;
    // Losing focus or ceasing to be an input field ends the chain here, as no new timer is set.
    if (!hasFocus() || type_ != TextFieldType::Input) {
        stopBlink();
        return;
    }
    caretOn_ = !caretOn_;
    changed();
    std::weak_ptr<EventDispatcher> weak = weak_from_this();
    blinkId_ = Scheduler::instance().setTimeout(kBlinkMs, [weak] {
        if (auto self = weak.lock()) static_cast<TextField*>(self.get())->blink();
    });
}

void TextField::stopBlink() {
    if (blinkId_) Scheduler::instance().clearTimeout(blinkId_);
    blinkId_ = 0;
    if (caretOn_) {
        caretOn_ = false;
        changed();
    }
}

} // namespace rt
