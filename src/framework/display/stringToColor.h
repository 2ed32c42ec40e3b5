#pragma once

#include <cstdint>
#include <string_view>

// A colour 0xRRGGBB made from a text: the character codes (UTF-16 units)
// summed in three consecutive runs, the low 8 bits of each run one channel.
// The empty text gives 0.
std::uint32_t stringToColor(std::string_view text);
