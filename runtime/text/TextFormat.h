#pragma once

#include "runtime/core/Geometry.h"

#include <optional>
#include <string>

namespace rt {

enum class TextAlign { Left, Center, Right, Justify };

// Character and paragraph attributes of text. An unset attribute leaves
// whatever the text already has; a field's default format has every one set.
// Write one with designated initializers: TextFormat{.font = "Arial", .size = 12}.
struct TextFormat {
    std::optional<std::string> font = {};
    std::optional<double> size = {}; // pixels
    std::optional<Rgb> color = {};
    std::optional<bool> bold = {};
    std::optional<bool> italic = {};
    std::optional<bool> underline = {};
    // Paragraph attribute: the first character of a paragraph decides it.
    std::optional<TextAlign> align = {};

    // The format a new text field starts with.
    static TextFormat defaults();

    // This format with every attribute that `over` sets replaced by it.
    TextFormat merged(const TextFormat& over) const;
    // Only the attributes both formats set to the same value.
    TextFormat common(const TextFormat& other) const;
    bool isComplete() const;

    bool operator==(const TextFormat&) const = default;
};

} // namespace rt
