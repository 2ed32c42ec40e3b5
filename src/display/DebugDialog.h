#pragma once

#include "framework/logging/IConsoleOutput.h"
#include "runtime/display/Sprite.h"

#include <cstdint>
#include <string>
#include <vector>

// The debug console, so far only the place its lines go to: a hidden
// display object on the system layer that keeps every line written to it.
// Showing it and its key come with the console itself.
class DebugDialog : public rt::Sprite, public IConsoleOutput {
public:
    DebugDialog();

    void printHighlightText(std::uint32_t color, const std::string& text) override;

    struct Line {
        std::uint32_t color;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }

private:
    std::vector<Line> lines_;
};
