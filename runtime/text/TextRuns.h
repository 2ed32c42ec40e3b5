#pragma once

#include "runtime/text/TextFormat.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace rt {

// A text with a complete format on every character, kept as runs of equal
// formats. Indices count UTF-16 code units; line breaks are "\r".
class TextRuns {
public:
    struct Run {
        int start = 0;
        int length = 0;
        TextFormat format;
        bool operator==(const Run&) const = default;
    };

    const QString& text() const { return text_; }
    int length() const { return static_cast<int>(text_.size()); }
    const std::vector<Run>& runs() const { return runs_; }
    // Bumped by every change, so a layout can tell whether it is stale.
    std::uint64_t version() const { return version_; }

    // What changed since the last call: [begin, length() - tail) of the
    // current text; everything outside is as it was (the tail shifted).
    // For the one layout that draws this text; const as a cache is.
    struct Dirty {
        bool all = true;
        int begin = 0;
        int tail = 0;
    };
    Dirty takeDirty() const;

    void setText(const QString& text, const TextFormat& format);
    // Replaces [begin, end) (clamped) with text in a complete format.
    void replace(int begin, int end, const QString& text, const TextFormat& format);
    // Sets the attributes that `format` sets on [begin, end), keeping the rest.
    void applyFormat(const TextFormat& format, int begin, int end);

    // The format of one character (index clamped); nullopt for an empty text.
    const TextFormat* formatAt(int index) const;
    // The attributes that [begin, end) has in common.
    TextFormat commonFormat(int begin, int end) const;
    // The runs that overlap [begin, end), cut to it, starts relative to begin.
    std::vector<Run> slice(int begin, int end) const;

private:
    int runIndexAt(int index) const;
    // Splits so that a run starts at index; returns that run's position.
    std::size_t splitAt(int index);
    // Joins equal neighbours among the runs [first, last).
    void coalesce(std::size_t first, std::size_t last);
    void markDirty(int begin, int oldEnd, int oldLength);

    QString text_;
    std::vector<Run> runs_;
    std::uint64_t version_ = 0;
    mutable Dirty dirty_;
};

} // namespace rt
