#pragma once

#include <cstdint>
#include <string>

// Where the logger echoes each line it keeps (the debug reporter, and
// through it the console).
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void printLine(std::uint32_t color, const std::string& line) = 0;
};
