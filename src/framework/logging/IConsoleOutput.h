#pragma once

#include <cstdint>
#include <string>

// The debug console as the reporter writes to it.
class IConsoleOutput {
public:
    virtual ~IConsoleOutput() = default;
    virtual void printHighlightText(std::uint32_t color, const std::string& text) = 0;
};
