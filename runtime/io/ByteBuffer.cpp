/*
 * Moves numbers, text and raw bytes in and out of one growable string at a shared position. Number
 * writes cast to an unsigned value, which writeUnsigned splits into bytes in the current byte
 * order and hands to writeRaw; number reads go back the same way through readRaw and readUnsigned.
 * Reads pass requireAvailable before touching the position, while writes grow the string instead.
 */
#include "runtime/io/ByteBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace rt {

// A cut pulls the position back: at position 8, setLength(4) leaves it at 4.
void ByteBuffer::setLength(std::size_t n) {
    bytes_.resize(n, '\0');
    position_ = std::min(position_, n);
}

void ByteBuffer::clear() {
    bytes_.clear();
    position_ = 0;
}

void ByteBuffer::writeRaw(const void* data, std::size_t n) {
    // With 3 bytes held and position 5, writing 2 resizes to 7 and leaves bytes 3 and 4 zero.
    if (position_ + n > bytes_.size()) bytes_.resize(position_ + n, '\0');
    if (n) std::memcpy(bytes_.data() + position_, data, n);
    position_ += n;
}

// Subtracts rather than adds, so a huge n cannot wrap round and pass.
void ByteBuffer::requireAvailable(std::size_t n) const {
    // A position beyond the end refuses every read, an empty one included.
    if (position_ > bytes_.size() || n > bytes_.size() - position_) throw BufferUnderflow();
}

void ByteBuffer::readRaw(void* out, std::size_t n) {
    requireAvailable(n);
    if (n) std::memcpy(out, bytes_.data() + position_, n);
    position_ += n;
}

// n is at most 8, the size of out. 0x1234 in 2 bytes goes out as 12 34 big-endian and as 34 12
// little-endian.
void ByteBuffer::writeUnsigned(std::uint64_t v, std::size_t n) {
    unsigned char out[8];
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t shift = 8 * (endian_ == Endian::Big ? n - 1 - i : i);
        out[i] = static_cast<unsigned char>((v >> shift) & 0xFF);
    }
    writeRaw(out, n);
}

std::uint64_t ByteBuffer::readUnsigned(std::size_t n) {
    unsigned char in[8];
    readRaw(in, n);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t shift = 8 * (endian_ == Endian::Big ? n - 1 - i : i);
        // Widened before the shift, which goes up to 56 bits and would overflow an int.
        v |= static_cast<std::uint64_t>(in[i]) << shift;
    }
    return v;
}

// Keeps the low bits only: 300 is stored as 44, -1 as 255.
void ByteBuffer::writeByte(int v) { writeUnsigned(static_cast<std::uint8_t>(v), 1); }
void ByteBuffer::writeShort(int v) { writeUnsigned(static_cast<std::uint16_t>(v), 2); }
void ByteBuffer::writeInt(std::int32_t v) { writeUnsigned(static_cast<std::uint32_t>(v), 4); }
void ByteBuffer::writeUnsignedInt(std::uint32_t v) { writeUnsigned(v, 4); }
void ByteBuffer::writeFloat(float v) { writeUnsigned(std::bit_cast<std::uint32_t>(v), 4); }
void ByteBuffer::writeDouble(double v) { writeUnsigned(std::bit_cast<std::uint64_t>(v), 8); }
void ByteBuffer::writeBytes(std::string_view bytes) { writeRaw(bytes.data(), bytes.size()); }

std::int8_t ByteBuffer::readByte() { return static_cast<std::int8_t>(readUnsigned(1)); }
std::uint8_t ByteBuffer::readUnsignedByte() { return static_cast<std::uint8_t>(readUnsigned(1)); }
std::int16_t ByteBuffer::readShort() { return static_cast<std::int16_t>(readUnsigned(2)); }
std::uint16_t ByteBuffer::readUnsignedShort() { return static_cast<std::uint16_t>(readUnsigned(2)); }
std::int32_t ByteBuffer::readInt() { return static_cast<std::int32_t>(readUnsigned(4)); }
std::uint32_t ByteBuffer::readUnsignedInt() { return static_cast<std::uint32_t>(readUnsigned(4)); }
float ByteBuffer::readFloat() { return std::bit_cast<float>(static_cast<std::uint32_t>(readUnsigned(4))); }
double ByteBuffer::readDouble() { return std::bit_cast<double>(readUnsigned(8)); }

std::string ByteBuffer::readBytes(std::size_t n) {
    // substr would quietly return fewer bytes near the end, so the count is checked first.
    requireAvailable(n);
    std::string out = bytes_.substr(position_, n);
    position_ += n;
    return out;
}

void ByteBuffer::compress() {
    bytes_ = Zlib::compress(bytes_);
    position_ = bytes_.size();
}

bool ByteBuffer::uncompress(std::size_t limit) {
    auto inflated = Zlib::uncompress(bytes_, limit);
    if (!inflated) return false;
    bytes_ = std::move(*inflated);
    position_ = 0;
    return true;
}

} // namespace rt
