/*
 * Checks that Zlib::uncompress undoes Zlib::compress for empty, repetitive and random data, and
 * that it gives nullopt instead of partial output when a stream is broken or grows past a limit.
 * Bytes after a complete stream are ignored, while missing bytes are not.
 */
#include "runtime/io/Zlib.h"

#include <gtest/gtest.h>

#include <random>

using rt::Zlib;

namespace {

std::string randomBytes(std::size_t n) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 gen(7);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(gen() & 0xFF);
    return out;
}

TEST(ZlibTest, RoundTrips) {
    for (const std::string& data : {std::string(), std::string("a"), std::string(1 << 20, '\0'), randomBytes(300000),
                                    std::string("\r\n\0\xFF", 4)}) {
        const std::string packed = Zlib::compress(data);
        // A zlib stream has two header bytes and four checksum bytes, so even empty data packs to
        // at least 6.
        ASSERT_GE(packed.size(), 6u);
        const auto unpacked = Zlib::uncompress(packed);
        ASSERT_TRUE(unpacked.has_value()) << data.size();
        EXPECT_EQ(*unpacked, data);
    }
}

TEST(ZlibTest, ReadsStreamsOfOtherWritersAndIgnoresBytesAfterTheEnd) {
    // "hello" as written by zlib's own compress() at the default level.
    const std::string hello("\x78\x9c\xcb\x48\xcd\xc9\xc9\x07\x00\x06\x2c\x02\x15", 13);
    EXPECT_EQ(Zlib::uncompress(hello), "hello");
    // Stored page data ends with the CR LF of its multipart part.
    EXPECT_EQ(Zlib::uncompress(hello + "\r\n"), "hello");
    EXPECT_EQ(Zlib::uncompress(hello + std::string(1000, 'x')), "hello");
}

TEST(ZlibTest, RefusesWhatIsNotOneWholeStream) {
    const std::string packed = Zlib::compress(randomBytes(5000));
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated", packed.substr(0, packed.size() / 2)},
        {"no checksum", packed.substr(0, packed.size() - 2)},
        {"raw bytes", randomBytes(100)},
        {"damaged",
         [&] {
             std::string d = packed;
             // XOR with a non-zero value always changes the byte, so the damage cannot turn out to
             // be a no-op.
             d[d.size() / 2] = static_cast<char>(d[d.size() / 2] ^ 0x55);
             return d;
         }()},
        {"bad checksum",
         [&] {
             std::string d = packed;
             // The last byte belongs to the checksum. The data itself still unpacks, so only
             // comparing the checksum can reveal the change.
             d.back() = static_cast<char>(d.back() ^ 1);
             return d;
         }()},
    };
    for (const auto& c : cases) EXPECT_EQ(Zlib::uncompress(c.bytes), std::nullopt) << c.what;
}

TEST(ZlibTest, ABombIsRefusedPastTheLimit) {
    // 64 MiB of zeros pack into less than 100000 bytes, so the packed size says little about the
    // output. The limit of 1 MiB has to be applied to what is unpacked.
    const std::string bomb = Zlib::compress(std::string(64u << 20, '\0'));
    ASSERT_LT(bomb.size(), 100000u);
    EXPECT_EQ(Zlib::uncompress(bomb, 1u << 20), std::nullopt);

    const std::string exact = Zlib::compress(std::string(1u << 20, 'q'));
    ASSERT_TRUE(Zlib::uncompress(exact, 1u << 20).has_value()) << "exactly at the limit is fine";
    // The limit is inclusive: 1048576 bytes pass with a limit of 1048576 and fail with 1048575. By
    // the same rule a limit of 0 still lets empty data through.
    EXPECT_EQ(Zlib::uncompress(exact, (1u << 20) - 1), std::nullopt);
    EXPECT_EQ(Zlib::uncompress(Zlib::compress(""), 0), "");
}

} // namespace
