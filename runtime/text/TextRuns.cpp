/*
 * Keeps a text and its format runs in step while both are edited. The runs are sorted, start at 0
 * and cover the text without gaps, and an empty text has none; the binary search behind the
 * lookups relies on that. replace() and applyFormat() share one course: clamp the range, record it
 * as dirty, split at both ends so that it covers whole runs, change those runs, then coalesce.
 */
#include "runtime/text/TextRuns.h"

#include <algorithm>
#include <climits>

namespace rt {

void TextRuns::setText(const QString& text, const TextFormat& format) {
    text_ = text;
    runs_.clear();
    // An empty text gets no run, so its format is not kept and formatAt() returns nullptr.
    if (!text_.isEmpty()) runs_.push_back({0, length(), format});
    dirty_.all = true;
    ++version_;
}

TextRuns::Dirty TextRuns::takeDirty() const {
    Dirty d = dirty_;
    // INT_MAX means nothing has changed yet: the next markDirty() takes its minimum from the edit
    // alone.
    dirty_ = {false, INT_MAX, INT_MAX};
    return d;
}

// The tail is counted from the end because that distance survives a change of length. Replacing
// [2, 4) of 10 characters with 5 gives begin 2 and tail 6, so [2, 7) of the new 13 is dirty.
void TextRuns::markDirty(int begin, int oldEnd, int oldLength) {
    dirty_.begin = std::min(dirty_.begin, begin);
    dirty_.tail = std::min(dirty_.tail, oldLength - oldEnd);
}

int TextRuns::runIndexAt(int index) const {
    // The last run that starts at or before index.
    auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                               [](int i, const Run& r) { return i < r.start; });
    return static_cast<int>(it - runs_.begin()) - 1;
}

std::size_t TextRuns::splitAt(int index) {
    if (index >= length()) return runs_.size();
    const int i = runIndexAt(index);
    Run& r = runs_[static_cast<std::size_t>(i)];
    if (r.start == index) return static_cast<std::size_t>(i);
    // Built before r is shortened, and insert() may invalidate r. Splitting {0, 10} at 4 leaves
    // {0, 4} and {4, 6}.
    Run tail{index, r.start + r.length - index, r.format};
    r.length = index - r.start;
    runs_.insert(runs_.begin() + i + 1, tail);
    return static_cast<std::size_t>(i + 1);
}

void TextRuns::replace(int begin, int end, const QString& text, const TextFormat& format) {
    begin = std::clamp(begin, 0, length());
    end = std::clamp(end, begin, length());
    if (begin == end && text.isEmpty()) return;
    markDirty(begin, end, length());
    const std::size_t first = splitAt(begin);
    // Splitting at the end second keeps first valid, since a run added here lands behind it.
    const std::size_t last = splitAt(end);
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.begin() + static_cast<std::ptrdiff_t>(last));
    const int delta = static_cast<int>(text.size()) - (end - begin);
    for (std::size_t i = first; i < runs_.size(); ++i) runs_[i].start += delta;
    if (!text.isEmpty()) runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first), {begin, static_cast<int>(text.size()), format});
    text_.replace(begin, end - begin, text);
    // After a pure deletion the range is empty, yet coalesce() widens it by one run each way and
    // so joins the two sides of the gap.
    coalesce(first, first + (text.isEmpty() ? 0 : 1));
    ++version_;
}

void TextRuns::applyFormat(const TextFormat& format, int begin, int end) {
    begin = std::clamp(begin, 0, length());
    end = std::clamp(end, begin, length());
    if (begin == end) return;
    markDirty(begin, end, length());
    const std::size_t first = splitAt(begin);
    const std::size_t last = splitAt(end);
    for (std::size_t i = first; i < last; ++i) runs_[i].format = runs_[i].format.merged(format);
    coalesce(first, last);
    ++version_;
}

const TextFormat* TextRuns::formatAt(int index) const {
    if (runs_.empty()) return nullptr;
    return &runs_[static_cast<std::size_t>(runIndexAt(std::clamp(index, 0, length() - 1)))].format;
}

TextFormat TextRuns::commonFormat(int begin, int end) const {
    begin = std::clamp(begin, 0, length());
    end = std::clamp(end, begin, length());
    if (runs_.empty()) return {};
    // An empty range takes the format of the character at begin, or of the last one at the end of
    // the text.
    if (begin == end) return *formatAt(begin);
    int i = runIndexAt(begin);
    TextFormat f = runs_[static_cast<std::size_t>(i)].format;
    for (++i; i < static_cast<int>(runs_.size()) && runs_[static_cast<std::size_t>(i)].start < end; ++i)
        f = f.common(runs_[static_cast<std::size_t>(i)].format);
    return f;
}

std::vector<TextRuns::Run> TextRuns::slice(int begin, int end) const {
    std::vector<Run> out;
    if (runs_.empty() || begin >= end) return out;
    // A negative begin makes runIndexAt() return -1, hence the max. With runs {0, 5} and {5, 5},
    // slice(3, 8) gives {0, 2} and {2, 3}.
    for (int i = std::max(0, runIndexAt(begin)); i < static_cast<int>(runs_.size()); ++i) {
        const Run& r = runs_[static_cast<std::size_t>(i)];
        if (r.start >= end) break;
        const int s = std::max(r.start, begin), e = std::min(r.start + r.length, end);
        if (e > s) out.push_back({s - begin, e - s, r.format});
    }
    return out;
}

void TextRuns::coalesce(std::size_t first, std::size_t last) {
    // The runs just outside may now equal the ones at the edges.
    first = first > 0 ? first - 1 : 0;
    last = std::min(last + 1, runs_.size());
    // w is the write position of an in-place compaction: runs_[w - 1] is the last run kept, and
    // the slots from w to last are erased at the end.
    std::size_t w = first;
    for (std::size_t i = first; i < last; ++i) {
        if (runs_[i].length <= 0) continue;
        if (w > first && runs_[w - 1].format == runs_[i].format) runs_[w - 1].length += runs_[i].length;
        else if (w++ != i) runs_[w - 1] = runs_[i];
    }
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(w), runs_.begin() + static_cast<std::ptrdiff_t>(last));
}

} // namespace rt
