/*
 * Checks a byte buffer with a read and write position: number encoding in both byte orders, reads
 * beyond the end, growth on writing, and compression in place. Reads and writes share the one
 * position, so the tests move it back before reading what they wrote. Failure has two forms: a
 * read past the end throws, while unpacking bytes that are no stream returns false, and both leave
 * the position as it was.
 */
#include "runtime/io/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cmath>

using rt::ByteBuffer;

namespace {

// Two lowercase digits per byte, so a mismatch in binary content can be read in the test output.
std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Taken as unsigned so that a byte such as 0xFE gives the indexes 15 and 14; a negative char
    // would index outside the digits.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(ByteBufferTest, NumbersInBothByteOrders) {
    struct Case {
        ByteBuffer::Endian endian;
        const char* expected;
    } cases[] = {
        {ByteBuffer::Endian::Big,
         "ff"
         "fffe"
         "12345678"
         "fffffffe"
         "3fc00000"
         "c000000000000000"},
        {ByteBuffer::Endian::Little,
         "ff"
         "feff"
         "78563412"
         "feffffff"
         "0000c03f"
         "00000000000000c0"},
    };
    // Writes 1 + 2 + 4 + 4 + 4 + 8 = 23 bytes in the order of the expected strings. The
    // floating-point values are IEEE 754 patterns: 1.5f is 3fc00000 and -2.0 is c0 followed by
    // seven zero bytes.
    for (const auto& c : cases) {
        ByteBuffer b;
        b.setEndian(c.endian);
        b.writeByte(-1);
        b.writeShort(-2);
        b.writeUnsignedInt(0x12345678u);
        b.writeInt(-2);
        b.writeFloat(1.5f);
        b.writeDouble(-2.0);
        EXPECT_EQ(hex(b.bytes()), c.expected);
        EXPECT_EQ(b.position(), b.length());

        b.setPosition(0);
        EXPECT_EQ(b.readByte(), -1);
        EXPECT_EQ(b.readShort(), -2);
        EXPECT_EQ(b.readUnsignedInt(), 0x12345678u);
        EXPECT_EQ(b.readInt(), -2);
        EXPECT_EQ(b.readFloat(), 1.5f);
        EXPECT_EQ(b.readDouble(), -2.0);
        EXPECT_EQ(b.bytesAvailable(), 0u);
        // Reads the same first three bytes again without sign: -1 becomes 255 and -2 becomes
        // 0xFFFE.
        b.setPosition(0);
        EXPECT_EQ(b.readUnsignedByte(), 255);
        EXPECT_EQ(b.readUnsignedShort(), 0xFFFE);
    }
}

TEST(ByteBufferTest, ReadsPastTheEndThrowAndKeepThePosition) {
    // The length is given because the text starts with zero bytes, which would otherwise end it at
    // once.
    ByteBuffer b(std::string("\x00\x00\x01", 3));
    EXPECT_THROW(b.readInt(), rt::BufferUnderflow);
    EXPECT_EQ(b.position(), 0u);
    EXPECT_EQ(b.readShort(), 0);
    // One byte is left of the three. The failed read consumes nothing, so the next line still gets
    // it.
    EXPECT_THROW(b.readBytes(2), rt::BufferUnderflow);
    EXPECT_EQ(b.readUnsignedByte(), 1);
    // A position beyond the end is allowed; the bytes available are then 0, not a wrapped negative
    // number.
    b.setPosition(10);
    EXPECT_EQ(b.bytesAvailable(), 0u);
    EXPECT_THROW(b.readByte(), rt::BufferUnderflow);
}

TEST(ByteBufferTest, EveryReadBeyondTheEndIsAnUnderflowEvenOfNoBytes) {
    struct Case {
        std::size_t position;
        std::size_t length;
        bool underflow;
    } cases[] = {
        {3, 0, false}, // at the end, nothing asked: nothing read
        {2, 1, false},
        {3, 1, true},
        {4, 0, true},
        {4, 1, true},
        {100, 0, true},
        {100, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position) + ", length " + std::to_string(c.length));
        ByteBuffer b(std::string("abc"));
        b.setPosition(c.position);
        // The plus turns each lambda into a plain function pointer, giving both the same type so
        // that one list can hold them.
        for (auto read : {+[](ByteBuffer& x, std::size_t n) { return x.readBytes(n); },
                          +[](ByteBuffer& x, std::size_t n) { return x.readUTFBytes(n); }}) {
            if (c.underflow) {
                EXPECT_THROW(read(b, c.length), rt::BufferUnderflow);
            } else {
                EXPECT_EQ(read(b, c.length).size(), c.length);
                // A successful read moved the position, so it is set back for the second reader
                // and for the check below.
                b.setPosition(c.position);
            }
            EXPECT_EQ(b.position(), c.position);
        }
    }
}

TEST(ByteBufferTest, WritesGrowTheBufferAtThePosition) {
    ByteBuffer b;
    b.writeUTFBytes("h\xC3\xA9llo");
    // Six bytes for five letters: the accented one takes two in UTF-8, and lengths count bytes.
    EXPECT_EQ(b.length(), 6u);
    b.setPosition(1);
    EXPECT_EQ(b.readUTFBytes(2), "\xC3\xA9");
    b.setPosition(4);
    // Overwrites the last two bytes and appends two more, so the length goes from 6 to 8.
    b.writeUnsignedInt(0x41424344u);
    EXPECT_EQ(b.bytes(), "h\xC3\xA9lABCD");
    // Two past the end at 8: the write fills the gap with zero bytes and brings the length to 11.
    b.setPosition(10);
    b.writeByte('z');
    EXPECT_EQ(b.bytes(), std::string("h\xC3\xA9lABCD\0\0z", 11));
    // Cutting the buffer below the position, 11 by now, pulls the position back to the new end.
    b.setLength(3);
    EXPECT_EQ(b.position(), 3u);
    EXPECT_EQ(b.bytes(), "h\xC3\xA9");
    b.clear();
    EXPECT_EQ(b.length(), 0u);
    EXPECT_EQ(b.position(), 0u);
}

TEST(ByteBufferTest, CompressAndUncompressTheWholeBufferInPlace) {
    ByteBuffer b;
    b.writeUnsignedInt(640);
    for (int i = 0; i < 640 * 480; ++i) b.writeUnsignedInt(i % 7 == 0 ? 0xFF102030u : 0);
    const std::string original = b.bytes();
    // Set away from the start to show that compression takes the whole buffer and not just what
    // follows the position.
    b.setPosition(4);
    b.compress();
    // The input is 4 + 640 * 480 * 4 = 1228804 bytes of a repeating pattern, so the result must
    // stay below 61440.
    EXPECT_LT(b.length(), original.size() / 20);
    EXPECT_EQ(static_cast<unsigned char>(b.bytes()[0]), 0x78) << "a zlib stream, not raw deflate";
    EXPECT_EQ(b.position(), b.length());

    ASSERT_TRUE(b.uncompress());
    EXPECT_EQ(b.bytes(), original);
    EXPECT_EQ(b.position(), 0u);
    EXPECT_EQ(b.readUnsignedInt(), 640u);

    // Not a stream: false, and the bytes stay as they came.
    ByteBuffer plain(original.substr(0, 100));
    // A position other than 0, so that the check below can tell an untouched position from a reset
    // one.
    plain.setPosition(7);
    EXPECT_FALSE(plain.uncompress());
    EXPECT_EQ(plain.bytes(), original.substr(0, 100));
    EXPECT_EQ(plain.position(), 7u);
}

} // namespace
