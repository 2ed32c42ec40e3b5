#pragma once

#include <climits>
#include <cstdint>
#include <string>

// Record levels. They name and colour a record; nothing filters by them.
class Level {
public:
    Level() = delete;

    static constexpr int ALL = INT_MIN;
    static constexpr int DEBUG = 10;
    static constexpr int FINE = 500;
    static constexpr int CONFIG = 700;
    static constexpr int INFO = 800;
    static constexpr int WARNING = 900;
    static constexpr int SEVERE = 1000;
    static constexpr int OFF = INT_MAX;

    // "" for a value that is no named level (0 included).
    static std::string getName(int level);
    // The console colour as 0xRRGGBB.
    static std::uint32_t getColor(int level);
};
