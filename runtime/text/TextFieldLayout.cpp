/*
 * Turns a field's text into placed lines and answers caret, hit-test and drawing questions about
 * them. An update cuts the changed text into paragraphs at its breaks, lays them out with
 * QTextLayout, and then gathers their lines into one table in whole-text coordinates. A paragraph
 * keeps its own lines relative to itself, so an untouched one is moved by changing its start and
 * y, without a new layout. The queries search the paragraphs and that table, so they answer for
 * the text of the last update and need one after an edit.
 */
#include "runtime/text/TextFieldLayout.h"

#include "runtime/display/GraphicsBrushes.h"
#include "runtime/text/FontMapper.h"

#include <QPainter>
#include <QTextCharFormat>

#include <algorithm>
#include <climits>

namespace rt {

namespace {

// A break belongs to no paragraph's text but still takes up one index, so the next paragraph
// starts one past the end of the previous one.
constexpr QChar kBreak = u'\r';
constexpr QChar kBullet = QChar(0x2022);
// Unwrapped lines are laid out against a width no text reaches.
constexpr double kUnbounded = 1.0e6;

} // namespace

// start, firstLine and y place the paragraph in the whole text; collectLines fills in the last
// two. options holds the reduced set it was laid out with, which update compares to decide whether
// a new layout is needed.
struct TextFieldLayout::Paragraph {
    QString text; // as shown
    TextFormat base;
    Options options;
    int start = 0;
    int firstLine = 0;
    double y = 0;
    double height = 0;
    double width = 0;
    double widestSoFar = 0; // of this and every paragraph before it
    std::vector<TextRuns::Run> runs;
    // Its lines with starts and y relative to the paragraph.
    std::vector<Line> lines;
    QTextLayout layout;
};

// Defined here because destroying the paragraph pointers needs the complete Paragraph type, which
// the header only declares.
TextFieldLayout::TextFieldLayout() = default;
TextFieldLayout::~TextFieldLayout() = default;

TextFieldLayout::Options TextFieldLayout::optionsFor(const TextFormat& base) const {
    Options o = options_;
    // Unwrapped left-aligned text does not depend on the width: a field that
    // sizes itself keeps its layout.
    const TextAlign a = base.align.value_or(TextAlign::Left);
    // Going from width 200 to 300 leaves such a paragraph at 0 both times, so its options compare
    // equal and it is not laid out again. Centred and right-aligned text keeps the real width.
    if (!o.wordWrap && (a == TextAlign::Left || a == TextAlign::Justify)) o.width = 0;
    return o;
}

// Adds at least one paragraph, even for an empty range, so an empty text still has a line for the
// caret. "ab\rcd" gives paragraphs at 0 and 3, and "ab\r" gives "ab" and an empty one at 3. When
// end is itself a break, the loop stops there.
void TextFieldLayout::split(const TextRuns& text, int start, int end, Paragraphs& out) const {
    const QString& s = text.text();
    for (;;) {
        int e = static_cast<int>(s.indexOf(kBreak, start));
        if (e < 0 || e > end) e = end;
        auto p = std::make_unique<Paragraph>();
        // One bullet per UTF-16 unit keeps indices the same in the shown and the stored text.
        p->text = options_.password ? QString(e - start, kBullet) : s.mid(start, e - start);
        p->runs = text.slice(start, e);
        // The format at the first character sets the paragraph's alignment and base font. Where
        // there is none, the field's empty format is used.
        const TextFormat* f = text.formatAt(start);
        p->base = f ? *f : emptyFormat_;
        p->options = optionsFor(p->base);
        p->start = start;
        layOut(*p);
        out.push_back(std::move(p));
        if (e >= end) break;
        start = e + 1;
    }
}

// Lays the paragraph out from scratch using its text, runs, base and options, and replaces its
// lines, height and width. It does not place the paragraph among the others; collectLines does
// that.
void TextFieldLayout::layOut(Paragraph& p) const {
    QTextLayout& l = p.layout;
    l.clearLayout();
    l.setText(p.text);
    l.setFont(FontMapper::fontFor(p.base));
    QTextOption opt;
    // A word longer than the width is broken inside rather than running over the edge.
    opt.setWrapMode(p.options.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    const TextAlign align = p.base.align.value_or(TextAlign::Left);
    // Qt aligns within the line width, which for unwrapped text is kUnbounded and would push it
    // far out of sight. Centre and right are therefore done with dx below, and Justify without
    // wrapping counts as left.
    opt.setAlignment(align == TextAlign::Justify && p.options.wordWrap ? Qt::AlignJustify : Qt::AlignLeft);
    l.setTextOption(opt);
    QList<QTextLayout::FormatRange> formats;
    for (const auto& r : p.runs) {
        QTextLayout::FormatRange fr;
        fr.start = r.start;
        fr.length = r.length;
        fr.format.setFont(FontMapper::fontFor(r.format));
        fr.format.setForeground(GraphicsBrushes::color(r.format.color.value_or(0), 1));
        formats.append(fr);
    }
    l.setFormats(formats);
    l.setCacheEnabled(true);

    // Keeps the wrapping width positive when the field is narrower than 1.
    const double avail = std::max(1.0, p.options.width);
    double y = 0, w = 0;
    p.lines.clear();
    l.beginLayout();
    for (QTextLine line = l.createLine(); line.isValid(); line = l.createLine()) {
        line.setLineWidth(p.options.wordWrap ? avail : kUnbounded);
        line.setLeadingIncluded(true);
        const double natural = line.naturalTextWidth();
        double dx = 0;
        // With width 200 and a natural width of 120, centring gives 40 and right alignment 80. A
        // line wider than the field starts at 0 and runs over on the right.
        if (align == TextAlign::Center) dx = std::max(0.0, (p.options.width - natural) / 2);
        else if (align == TextAlign::Right) dx = std::max(0.0, p.options.width - natural);
        line.setPosition(QPointF(dx, y));
        p.lines.push_back({line.textStart(), line.textLength(), y, line.height(), natural, 0, line.lineNumber()});
        y += line.height();
        w = std::max(w, natural);
    }
    l.endLayout();
    p.height = y;
    p.width = w;
}

// Either rebuilds everything or splits again just the paragraphs an edit touched, then lays out
// those whose reduced options changed. Finally collectLines renews the line table from the first
// affected paragraph.
void TextFieldLayout::update(const TextRuns& text, const TextFormat& emptyFormat, const Options& options) {
    if (text.version() == version_ && options == options_ && emptyFormat == emptyFormat_) return;
    const TextRuns::Dirty dirty = text.takeDirty();
    // These comparisons must come before the members are overwritten below, or they would find no
    // difference.
    const bool passwordChanged = options.password != options_.password;
    // Once there is text, a new empty format alone does not force a rebuild.
    const bool emptyChanged = !(emptyFormat == emptyFormat_) && text.length() == 0;
    const bool optionsChanged = !(options == options_);
    options_ = options;
    emptyFormat_ = emptyFormat;
    version_ = text.version();

    // Paragraphs before this one keep their lines and places.
    std::size_t from = 0;
    // A password change alters the shown text of the paragraphs, so none of them can be kept.
    if (dirty.all || paragraphs_.empty() || passwordChanged || emptyChanged) {
        paragraphs_.clear();
        split(text, 0, text.length(), paragraphs_);
    } else {
        if (dirty.begin != INT_MAX) {
            // Paragraphs before the change and after it stay; the ones it
            // touched are split and laid out anew.
            const int delta = text.length() - laidLength_;
            // Example: "ab\rcd\ref" has starts 0, 3 and 6. Typing x at 4 gives begin 4, tail 4 and
            // delta 1, so changeEnd is 8 - 4 = 4. Then a is 1 and b is 2, and [3, 6] of the new
            // text is split again, where 6 is the break before "ef".
            const int changeEnd = laidLength_ - dirty.tail; // in the old text
            auto byStart = [](int i, const std::unique_ptr<Paragraph>& p) { return i < p->start; };
            auto first = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), dirty.begin, byStart);
            const std::size_t a = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, first - paragraphs_.begin() - 1));
            // The first kept paragraph must also keep the break before it.
            auto kept = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), changeEnd, byStart);
            // A paragraph that starts exactly at changeEnd is not kept, since the break before it
            // may be what was deleted. At least the paragraph at a is replaced, so b is never
            // below a + 1.
            const std::size_t b = std::max(a + 1, static_cast<std::size_t>(kept - paragraphs_.begin()));
            const int textFrom = paragraphs_[a]->start;
            // The kept paragraph's start moves by delta, and one less is the break before it,
            // which is where split must stop.
            const int textTo = b < paragraphs_.size() ? paragraphs_[b]->start + delta - 1 : text.length();
            Paragraphs middle;
            split(text, textFrom, textTo, middle);
            // Done after textTo is computed, which still needs the old start.
            for (std::size_t i = b; i < paragraphs_.size(); ++i) paragraphs_[i]->start += delta;
            paragraphs_.erase(paragraphs_.begin() + static_cast<std::ptrdiff_t>(a),
                              paragraphs_.begin() + static_cast<std::ptrdiff_t>(b));
            paragraphs_.insert(paragraphs_.begin() + static_cast<std::ptrdiff_t>(a),
                               std::make_move_iterator(middle.begin()), std::make_move_iterator(middle.end()));
            // New options can change heights further up, so the table is then rebuilt from the
            // top.
            from = optionsChanged ? 0 : a;
        }
        // A new width or wrapping reaches the paragraphs that depend on it.
        for (auto& p : paragraphs_) {
            if (!optionsChanged) break;
            const Options o = optionsFor(p->base);
            // Paragraphs split just above already carry the new options and compare equal, so they
            // are not laid out twice.
            if (!(o == p->options)) {
                p->options = o;
                layOut(*p);
            }
        }
    }
    // The next update measures its delta and change end against this length.
    laidLength_ = text.length();
    collectLines(text, from);
}

void TextFieldLayout::collectLines(const TextRuns& text, std::size_t from) {
    double y = 0, widest = 0;
    std::size_t keep = 0;
    if (from > 0 && from <= paragraphs_.size()) {
        // Resumes from the totals stored in the previous paragraph, so appending to a long text
        // does not walk through what came before.
        const Paragraph& prev = *paragraphs_[from - 1];
        y = prev.y + prev.height;
        widest = prev.widestSoFar;
        keep = static_cast<std::size_t>(prev.firstLine) + prev.lines.size();
    } else {
        from = 0;
    }
    // Drops the lines from the first affected paragraph on and leaves the earlier ones in place.
    lines_.resize(std::min(keep, lines_.size()));
    for (std::size_t pi = from; pi < paragraphs_.size(); ++pi) {
        Paragraph& p = *paragraphs_[pi];
        p.y = y;
        p.firstLine = static_cast<int>(lines_.size());
        // Taken by copy, so the paragraph's own lines stay relative. A line at start 3 and y 20 in
        // a paragraph at start 7 and y 40 enters the table as 10 and 60.
        for (Line ln : p.lines) {
            ln.start += p.start;
            ln.y += y;
            ln.paragraph = static_cast<int>(pi);
            lines_.push_back(ln);
        }
        y += p.height;
        widest = std::max(widest, p.width);
        p.widestSoFar = widest;
    }
    textWidth_ = widest;
    // An empty text still has one line for the caret but reports no height.
    textHeight_ = text.length() == 0 ? 0 : y;
}

int TextFieldLayout::lineAtY(double y) const {
    if (lines_.empty()) return 0;
    auto it = std::upper_bound(lines_.begin(), lines_.end(), y, [](double v, const Line& l) { return v < l.y; });
    return std::max(0, static_cast<int>(it - lines_.begin()) - 1);
}

// Finds the last paragraph that starts at or before the index, then walks its lines. A position at
// a wrap belongs to the lower line: with lines [0, 6) and [6, 10), index 6 is on the second, and
// so is 10, the paragraph's end.
int TextFieldLayout::lineOfIndex(int index) const {
    if (paragraphs_.empty()) return 0;
    auto it = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), index,
                               [](int i, const std::unique_ptr<Paragraph>& p) { return i < p->start; });
    const Paragraph& p = *paragraphs_[it == paragraphs_.begin() ? 0 : static_cast<std::size_t>(it - paragraphs_.begin() - 1)];
    const int local = std::clamp(index - p.start, 0, static_cast<int>(p.text.size()));
    // The first line that ends after the position; the last one takes the end.
    int li = static_cast<int>(p.lines.size()) - 1;
    for (int i = 0; i < li; ++i)
        if (local < p.lines[static_cast<std::size_t>(i)].start + p.lines[static_cast<std::size_t>(i)].length) {
            li = i;
            break;
        }
    return p.firstLine + std::max(0, li);
}

double TextFieldLayout::caretX(int index) const {
    if (lines_.empty()) return 0;
    const Line& ln = line(lineOfIndex(index));
    const Paragraph& p = *paragraphs_[static_cast<std::size_t>(ln.paragraph)];
    // The x already includes the line's alignment offset, because layOut stored that in the line's
    // position.
    return p.layout.lineAt(ln.lineInParagraph).cursorToX(std::clamp(index - p.start, 0, static_cast<int>(p.text.size())));
}

int TextFieldLayout::indexOnLine(int lineIndex, double x) const {
    if (lines_.empty()) return 0;
    const Line& ln = line(std::clamp(lineIndex, 0, lineCount() - 1));
    const Paragraph& p = *paragraphs_[static_cast<std::size_t>(ln.paragraph)];
    const QTextLine tl = p.layout.lineAt(ln.lineInParagraph);
    // Picks the nearest gap between characters, so a click on the right half of a letter puts the
    // caret after it.
    int local = tl.xToCursor(x, QTextLine::CursorBetweenCharacters);
    // A wrapped line's end is the next line's start: stay on this line.
    const bool lastOfParagraph = ln.lineInParagraph == p.layout.lineCount() - 1;
    if (!lastOfParagraph && local >= tl.textStart() + tl.textLength())
        local = p.layout.previousCursorPosition(tl.textStart() + tl.textLength());
    return p.start + local;
}

int TextFieldLayout::indexAt(double x, double y) const { return indexOnLine(lineAtY(y), x); }

int TextFieldLayout::previousPosition(int index) const {
    if (index <= 0 || paragraphs_.empty()) return 0;
    const Paragraph& p = *paragraphs_[static_cast<std::size_t>(line(lineOfIndex(index)).paragraph)];
    // At a paragraph's start the step back crosses the break, which is one index wide, to the end
    // of the paragraph before.
    if (index <= p.start) return index - 1;
    return p.start + p.layout.previousCursorPosition(index - p.start);
}

int TextFieldLayout::nextPosition(int index) const {
    if (paragraphs_.empty()) return index;
    const Paragraph& p = *paragraphs_[static_cast<std::size_t>(line(lineOfIndex(index)).paragraph)];
    const int end = p.start + static_cast<int>(p.text.size());
    // At a paragraph's end the step crosses the break into the next one; at the end of the last
    // paragraph the position stays.
    if (index >= end) return paragraphs_.back().get() == &p ? end : index + 1;
    return p.start + p.layout.nextCursorPosition(index - p.start);
}

// Goes by whole paragraphs, from the one that holds the line at top until one begins at or below
// bottom. A long paragraph is therefore drawn in full even when just some of its lines meet the
// range.
void TextFieldLayout::draw(QPainter& painter, QPointF origin, double top, double bottom, int selBegin,
                           int selEnd) const {
    if (lines_.empty()) return;
    for (std::size_t pi = static_cast<std::size_t>(line(lineAtY(top)).paragraph); pi < paragraphs_.size(); ++pi) {
        const Paragraph& p = *paragraphs_[pi];
        if (p.y >= bottom) break;
        QList<QTextLayout::FormatRange> selections;
        const int end = p.start + static_cast<int>(p.text.size());
        // Cuts the selection to this paragraph: [4, 12) over a paragraph covering [3, 8) gives
        // start 1 and length 4. An empty paragraph inside the selection gets no highlight.
        const int s = std::max(selBegin, p.start), e = std::min(selEnd, end);
        if (e > s) {
            QTextLayout::FormatRange sel;
            sel.start = s - p.start;
            sel.length = e - s;
            sel.format.setBackground(Qt::black);
            sel.format.setForeground(Qt::white);
            selections.append(sel);
        }
        p.layout.draw(&painter, origin + QPointF(0, p.y), selections);
    }
}

} // namespace rt
