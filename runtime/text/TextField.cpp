/*
 * Keeps formatted text in runs_ and derives layout, size, scrolling and painting from it. Setters
 * that affect the layout end in contentChanged(), which repairs indices, box and scroll offset
 * before asking for a redraw; purely visual setters call changed() alone. Metrics and painting go
 * through layout(), which brings the lines up to date on demand, so readers see current values.
 * While an input method composes, layout() describes the text with the preedit inserted, whereas
 * length() and the selection still refer to the committed text.
 */
#include "runtime/text/TextField.h"

#include "runtime/display/FocusEvent.h"
#include "runtime/display/GraphicsBrushes.h"
#include "runtime/display/Stage.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/input/MouseEvent.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

namespace {

// Line breaks of every kind become "\r", the field's own.
QString fromUtf8(const std::string& s) {
    QString q = QString::fromStdString(s);
    // The pair goes first; the other way round "\r\n" would turn into two breaks.
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    q.replace(u'\n', u'\r');
    return q;
}

} // namespace

TextField::TextField() : defaultFormat_(TextFormat::defaults()) {
    // Lowest priority: the field's own reactions come after its listeners'.
    const ListenOptions last{false, std::numeric_limits<int>::min()};
    addEventListener(KeyboardEvent::KEY_DOWN, this, &TextField::onKeyDown, last);
    addEventListener(FocusEvent::FOCUS_IN, this, &TextField::onFocusIn, last);
    addEventListener(FocusEvent::FOCUS_OUT, this, &TextField::onFocusOut, last);
    addEventListener(MouseEvent::MOUSE_DOWN, this, &TextField::onMouseDown, last);
    addEventListener(MouseEvent::MOUSE_WHEEL, this, &TextField::onMouseWheel, last);
}

TextField::~TextField() {
    // A pending blink would otherwise call into the destroyed field.
    if (blinkId_) Scheduler::instance().clearTimeout(blinkId_);
}

// --- Text ---

std::string TextField::text() const { return runs_.text().toStdString(); }

void TextField::setText(const std::string& text) {
    cancelComposition();
    runs_.setText(fromUtf8(text), defaultFormat_);
    contentChanged();
}

void TextField::appendText(const std::string& text) {
    cancelComposition();
    // Begin and end are both the length, so this inserts at the end and replaces nothing.
    runs_.replace(runs_.length(), runs_.length(), fromUtf8(text), defaultFormat_);
    contentChanged();
}

// --- Formats ---

void TextField::setDefaultTextFormat(const TextFormat& format) {
    // Merged, not replaced: attributes that format leaves unset stay as they were. Text already in
    // the field keeps its own format.
    defaultFormat_ = defaultFormat_.merged(format);
    // An empty field shows its caret and height in the default format.
    if (runs_.length() == 0) contentChanged();
}

void TextField::setTextFormat(const TextFormat& format, int begin, int end) {
    // A negative begin selects the whole text whatever end is; begin 3 with end -1 means [3, 4).
    if (begin < 0) {
        begin = 0;
        end = runs_.length();
    } else if (end < 0) {
        end = begin + 1;
    }
    runs_.applyFormat(format, begin, end);
    contentChanged();
}

TextFormat TextField::getTextFormat(int begin, int end) const {
    if (begin < 0) {
        begin = 0;
        end = runs_.length();
    } else if (end < 0) {
        end = begin + 1;
    }
    if (runs_.length() == 0) return defaultFormat_;
    return runs_.commonFormat(begin, end);
}

// --- Kind and look ---

void TextField::setType(TextFieldType t) {
    if (t == type_) return;
    // Done while type_ still has its old value, so the composed text is settled under the kind of
    // field it was typed into.
    commitComposition();
    type_ = t;
    setTabEnabled(t == TextFieldType::Input);
    // The field may already hold the focus when it becomes an input field, and then no focus event
    // would start the caret.
    if (hasFocus() && t == TextFieldType::Input) startBlink();
    else stopBlink();
    changed();
}

void TextField::setAutoSize(TextFieldAutoSize a) {
    if (a == autoSize_) return;
    autoSize_ = a;
    contentChanged();
}

void TextField::setWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    // Wrapped text has no horizontal scroll range, so an old offset would only shift it out of
    // view.
    if (v) scrollH_ = 0;
    contentChanged();
}

void TextField::setBorder(bool v) {
    if (v == border_) return;
    border_ = v;
    changed();
}

void TextField::setBorderColor(Rgb c) {
    if (c == borderColor_) return;
    borderColor_ = c;
    if (border_) changed();
}

void TextField::setBackground(bool v) {
    if (v == background_) return;
    background_ = v;
    changed();
}

void TextField::setBackgroundColor(Rgb c) {
    if (c == backgroundColor_) return;
    backgroundColor_ = c;
    if (background_) changed();
}

void TextField::setDisplayAsPassword(bool v) {
    if (v == password_) return;
    password_ = v;
    // Masking is one of the layout options, so line widths and the automatic size can change, not
    // just the look.
    contentChanged();
}

void TextField::setSelectable(bool v) {
    if (v == selectable_) return;
    selectable_ = v;
    if (!v) stopSelecting();
    changed();
}

// --- Layout, metrics and scrolling ---

TextFieldLayout::Options TextField::layoutOptions() const { return {innerWidth(), wordWrap_, password_}; }

const TextFieldLayout& TextField::layout() const {
    if (preedit_.isEmpty()) {
        // The layout compares with its previous state, which is why the same object is kept for
        // the plain text.
        layout_.update(runs_, defaultFormat_, layoutOptions());
        return layout_;
    }
    // The test covers text version and caret but not the preedit string, so whatever changes
    // preedit_ has to reset composedLayout_.
    if (!composedLayout_ || composedVersion_ != runs_.version() || composedAt_ != caret_) {
        composed_ = runs_;
        composed_.replace(caret_, caret_, preedit_, defaultFormat_.merged({.underline = true}));
        // A new layout object: the copy's change record is the text's, not its own.
        composedLayout_ = std::make_unique<TextFieldLayout>();
        composedVersion_ = runs_.version();
        composedAt_ = caret_;
    }
    composedLayout_->update(composed_, defaultFormat_, layoutOptions());
    return *composedLayout_;
}

void TextField::contentChanged() {
    // The order counts: layout() inserts the preedit at caret_, so the index must lie within the
    // text before anything is measured, and the scroll limit depends on the width that auto size
    // may set.
    clampIndices();
    applyAutoSize();
    // Shorter text: no empty room left of the box.
    if (scrollH_ > 0) scrollH_ = std::min(scrollH_, static_cast<double>(maxScrollH()));
    changed();
}

void TextField::applyAutoSize() {
    if (autoSize_ == TextFieldAutoSize::None) return;
    const TextFieldLayout& l = layout();
    // With word wrap the width is given and only the height follows the text.
    const double w = wordWrap_ ? width_ : l.textWidth() + 2 * GUTTER;
    const double h = l.textHeight() + 2 * GUTTER;
    if (w != width_) {
        // Shrinking from 100 to 60 moves x by 20 when centred, keeping the middle in place, and by
        // 40 when right-aligned, keeping the right edge. Left leaves x alone.
        if (autoSize_ == TextFieldAutoSize::Center) setX(x() + (width_ - w) / 2);
        else if (autoSize_ == TextFieldAutoSize::Right) setX(x() + width_ - w);
        width_ = w;
    }
    height_ = h;
}

void TextField::clampIndices() {
    anchor_ = std::clamp(anchor_, 0, runs_.length());
    caret_ = std::clamp(caret_, 0, runs_.length());
}

double TextField::textWidth() const { return layout().textWidth(); }
double TextField::textHeight() const { return layout().textHeight(); }
int TextField::numLines() const { return layout().lineCount(); }

int TextField::maxScrollV() const {
    const TextFieldLayout& l = layout();
    const int n = l.lineCount();
    if (n == 0) return 1;
    const double bottom = l.line(n - 1).y + l.line(n - 1).height;
    // The small allowance keeps rounding in the line positions from pushing out a line that fits
    // exactly.
    const double room = innerHeight() + 0.01;
    int k = n - 1;
    while (k > 0 && bottom - l.line(k - 1).y <= room) --k;
    return k + 1;
}

int TextField::clampedScrollV(int v) const { return std::clamp(v, 1, maxScrollV()); }

// Clamped on reading, because the stored value may exceed the limit after the text or the box has
// changed.
int TextField::scrollV() const { return clampedScrollV(scrollV_); }

void TextField::setScrollV(int line) {
    const int before = scrollV();
    scrollV_ = clampedScrollV(line);
    if (scrollV_ != before) changed();
}

int TextField::bottomScrollV() const {
    const TextFieldLayout& l = layout();
    const int first = scrollV() - 1;
    if (l.lineCount() == 0) return 1;
    const double top = l.line(first).y;
    const double room = innerHeight() + 0.01;
    // Counts on from the first visible line, which is included even if it is itself too tall.
    int last = first;
    while (last + 1 < l.lineCount() && l.line(last + 1).y + l.line(last + 1).height - top <= room) ++last;
    return last + 1;
}

int TextField::maxScrollH() const {
    if (wordWrap_) return 0;
    // Rounded up so the last fraction of a pixel can be reached: text 120.3 wide in 96 px of room
    // gives 25.
    return static_cast<int>(std::max(0.0, std::ceil(layout().textWidth() - innerWidth())));
}

// --- Selection ---

void TextField::setSelection(int begin, int end) {
    // Comes before the clamping, since kept preedit text changes the length that the indices are
    // clamped to.
    commitComposition();
    anchor_ = std::clamp(begin, 0, runs_.length());
    caret_ = std::clamp(end, 0, runs_.length());
    // Forgets the column remembered for moving up and down; the next vertical move starts from the
    // new caret.
    goalX_ = -1;
    changed();
}

void TextField::selectAll() { setSelection(0, runs_.length()); }

void TextField::clearSelection() {
    if (anchor_ == caret_) return;
    anchor_ = caret_;
    changed();
}

// --- Display object ---

void TextField::setWidth(double w) {
    w = std::max(0.0, w);
    if (w == width_) return;
    width_ = w;
    // Only wrapped lines depend on the width; otherwise the text is laid out as before and a
    // redraw is enough.
    if (wordWrap_) contentChanged();
    else changed();
}

void TextField::setHeight(double h) {
    h = std::max(0.0, h);
    if (h == height_) return;
    height_ = h;
    changed();
}

Rect TextField::contentBounds(bool) const { return {0, 0, width_, height_}; }

bool TextField::hitTestContent(Point local, bool) const {
    // The right and bottom edges lie outside, so a point on the seam of two adjoining fields hits
    // just one of them.
    return local.x >= 0 && local.y >= 0 && local.x < width_ && local.y < height_;
}

bool TextField::hasFocus() const { return stage() && stage()->focus().get() == this; }

void TextField::setStage(Stage* s) {
    Stage* old = stage();
    // All of this happens before the base class takes the new stage, while stage() still names the
    // one being left.
    if (old && old != s) {
        stopSelecting();
        // A field that leaves the stage cannot keep its keyboard.
        if (old->focus().get() == this) old->setFocus(nullptr);
        stopBlink();
    }
    InteractiveObject::setStage(s);
}

void TextField::paintContent(QPainter& painter) const {
    const QRectF box(0, 0, width_, height_);
    if (background_) painter.fillRect(box, GraphicsBrushes::color(backgroundColor_, 1));

    const TextFieldLayout& l = layout();
    const bool focused = hasFocus();
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    const int first = scrollV() - 1;
    const double top = l.lineCount() > 0 ? l.line(first).y : 0;
    // Maps layout coordinates into the box: if the first visible line starts at y 40, the origin
    // is at -38 and that line is drawn at 2, just below the gutter.
    const QPointF origin(GUTTER - scrollH_, GUTTER - top);
    // While composing the selection is gone: the preedit took its place.
    const bool showSelection = focused && preedit_.isEmpty();
    // Without a visible selection both ends are 0, which also meets the caret's condition of an
    // empty selection, so the caret shows while composing.
    const int selBegin = showSelection ? selectionBeginIndex() : 0;
    const int selEnd = showSelection ? selectionEndIndex() : 0;
    l.draw(painter, origin, top, top + height_, selBegin, selEnd);
    if (focused && caretOn_ && type_ == TextFieldType::Input && selBegin == selEnd && l.lineCount() > 0) {
        const int at = shownCaret();
        const auto& ln = l.line(l.lineOfIndex(at));
        // The caret takes the colour of the character before it, or the default format's when
        // there is none. The lookup uses caret_, not the shown position, because the preedit is
        // not part of runs_.
        const TextFormat* f = runs_.formatAt(caret_ - 1);
        const Rgb c = (f ? *f : defaultFormat_).color.value_or(0);
        // On a whole pixel, so the caret stays one sharp column.
        const double x = std::round(origin.x() + l.caretX(at));
        painter.fillRect(QRectF(x, origin.y() + ln.y, 1, ln.height), GraphicsBrushes::color(c, 1));
    }
    painter.restore();

    // Drawn after the text, so glyphs scrolled to the edge cannot cover the border.
    if (border_ && width_ > 0 && height_ > 0) {
        // Edges as filled rows and columns: crisp whatever the antialiasing.
        const QColor c = GraphicsBrushes::color(borderColor_, 1);
        painter.fillRect(QRectF(0, 0, width_, 1), c);
        painter.fillRect(QRectF(0, height_ - 1, width_, 1), c);
        painter.fillRect(QRectF(0, 0, 1, height_), c);
        painter.fillRect(QRectF(width_ - 1, 0, 1, height_), c);
    }
}

} // namespace rt
