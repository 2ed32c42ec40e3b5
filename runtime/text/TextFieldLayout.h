#pragma once

#include "runtime/text/TextFormat.h"
#include "runtime/text/TextRuns.h"

#include <QTextLayout>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace rt {

// Lays out a field's text in lines, one QTextLayout per paragraph. Only the
// paragraphs that a change touched are laid out again, so appending to a
// long text (a log) costs the new lines only.
// Coordinates are the text's own: (0, 0) is the top-left of the first line.
class TextFieldLayout {
public:
    struct Options {
        double width = 0;        // available width: wrapping and alignment
        bool wordWrap = false;
        bool password = false;
        bool operator==(const Options&) const = default;
    };

    struct Line {
        int start = 0;           // index of its first character in the whole text
        int length = 0;          // without the paragraph's line break
        double y = 0;
        double height = 0;
        double width = 0;        // natural width of its text
        int paragraph = 0;
        int lineInParagraph = 0;
    };

    TextFieldLayout();
    ~TextFieldLayout();

    // Lays out again what changed since the last call.
    void update(const TextRuns& text, const TextFormat& emptyFormat, const Options& options);

    double textWidth() const { return textWidth_; }
    double textHeight() const { return textHeight_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    const Line& line(int i) const { return lines_[static_cast<std::size_t>(i)]; }
    // The line at y (clamped to the first and the last).
    int lineAtY(double y) const;
    // The line that holds the caret position index.
    int lineOfIndex(int index) const;
    // The caret position nearest to a point.
    int indexAt(double x, double y) const;
    // The caret's x at a position, on the line lineOfIndex gives.
    double caretX(int index) const;
    // Caret positions that do not split a character.
    int previousPosition(int index) const;
    int nextPosition(int index) const;
    // The caret position on a line nearest to x.
    int indexOnLine(int line, double x) const;

    // Draws the lines that meet [top, bottom) with the text origin at
    // `origin`; the selection [selBegin, selEnd) is drawn inverted.
    void draw(QPainter& painter, QPointF origin, double top, double bottom, int selBegin, int selEnd) const;

private:
    struct Paragraph;
    using Paragraphs = std::vector<std::unique_ptr<Paragraph>>;
    // Appends the paragraphs of [start, end] (end: a line break or the text's end).
    void split(const TextRuns& text, int start, int end, Paragraphs& out) const;
    // What of the options a paragraph's layout depends on.
    Options optionsFor(const TextFormat& base) const;
    void layOut(Paragraph& p) const;
    // Rebuilds the line table from paragraph `from` on.
    void collectLines(const TextRuns& text, std::size_t from);

    Paragraphs paragraphs_;
    std::vector<Line> lines_;
    Options options_;
    std::uint64_t version_ = ~std::uint64_t{0};
    int laidLength_ = 0;
    TextFormat emptyFormat_;
    double textWidth_ = 0;
    double textHeight_ = 0;
};

} // namespace rt
