#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// zlib streams (RFC 1950) through zlib itself.
class Zlib {
public:
    // Enough for a whole-page drawing of a large tablet screen.
    static constexpr std::size_t kDefaultOutputLimit = std::size_t{256} << 20;

    static std::string compress(std::string_view bytes);
    // None when the data is not one whole zlib stream or would inflate past
    // limit bytes. Bytes after the end of the stream are ignored.
    static std::optional<std::string> uncompress(std::string_view bytes, std::size_t limit = kDefaultOutputLimit);
};

} // namespace rt
