/*
 * Packs and unpacks zlib streams held wholly in memory. Packing is one call into a worst-case
 * buffer; unpacking grows the output in chunks of up to 64 KiB, so a small input cannot claim
 * memory far past the limit.
 */
#include "runtime/io/Zlib.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace rt {

std::string Zlib::compress(std::string_view bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    // size goes in as the buffer's capacity and comes back as the packed length, hence the resize
    // below. A failure gives an empty string.
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                             static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK) return {};
    out.resize(size);
    return out;
}

std::optional<std::string> Zlib::uncompress(std::string_view bytes, std::size_t limit) {
    // Keeps limit + 1 below from wrapping to 0.
    limit = std::min(limit, std::numeric_limits<std::size_t>::max() - 1);
    if (bytes.empty() || bytes.size() > std::numeric_limits<uInt>::max()) return std::nullopt;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());

    std::string out;
    constexpr std::size_t kChunk = 1 << 16;
    int rc = Z_OK;
    while (rc == Z_OK) {
        // One byte of room past the limit tells "exactly at the limit" from "beyond it".
        const std::size_t room = std::min(kChunk, limit + 1 - out.size());
        const std::size_t before = out.size();
        out.resize(before + room);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        stream.avail_out = static_cast<uInt>(room);
        rc = inflate(&stream, Z_NO_FLUSH);
        out.resize(before + (room - stream.avail_out));
        if (out.size() > limit) {
            // Replaces even Z_STREAM_END, so a stream that finishes just past the limit is still
            // refused after the loop.
            rc = Z_BUF_ERROR;
            break;
        }
        // No progress with input left means a truncated stream.
        if (rc == Z_BUF_ERROR || (rc == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)) {
            rc = Z_DATA_ERROR;
            break;
        }
    }
    inflateEnd(&stream);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

} // namespace rt
