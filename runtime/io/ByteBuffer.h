#pragma once

#include "runtime/io/Zlib.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rt {

// Reading past the end of a ByteBuffer.
class BufferUnderflow : public std::out_of_range {
public:
    BufferUnderflow() : std::out_of_range("read past the end of the buffer") {}
};

// A growable byte buffer with a read/write position. Writes go at the
// position and extend the buffer as needed; reads past the end throw
// BufferUnderflow and leave the position where it was; with the position
// beyond the end every read is past it, one of 0 bytes too. Numbers are
// big-endian unless told otherwise.
class ByteBuffer {
public:
    enum class Endian { Big, Little };

    ByteBuffer() = default;
    explicit ByteBuffer(std::string bytes) : bytes_(std::move(bytes)) {}

    std::size_t length() const { return bytes_.size(); }
    // Grows with zero bytes or cuts; the position stays within the buffer.
    void setLength(std::size_t n);
    std::size_t position() const { return position_; }
    // May lie beyond the end; the next write fills the gap with zeros.
    void setPosition(std::size_t p) { position_ = p; }
    std::size_t bytesAvailable() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }
    Endian endian() const { return endian_; }
    void setEndian(Endian e) { endian_ = e; }
    void clear();

    const std::string& bytes() const { return bytes_; }
    std::string_view view() const { return bytes_; }

    void writeByte(int v);
    void writeShort(int v);
    void writeInt(std::int32_t v);
    void writeUnsignedInt(std::uint32_t v);
    void writeFloat(float v);
    void writeDouble(double v);
    void writeUTFBytes(std::string_view utf8) { writeBytes(utf8); }
    void writeBytes(std::string_view bytes);

    std::int8_t readByte();
    std::uint8_t readUnsignedByte();
    std::int16_t readShort();
    std::uint16_t readUnsignedShort();
    std::int32_t readInt();
    std::uint32_t readUnsignedInt();
    float readFloat();
    double readDouble();
    // n bytes of UTF-8 text, as they are.
    std::string readUTFBytes(std::size_t n) { return readBytes(n); }
    std::string readBytes(std::size_t n);

    // The whole buffer becomes its zlib stream; the position goes to the end.
    void compress();
    // The whole buffer is inflated in place and the position goes to 0.
    // False, with the buffer unchanged, when it is no zlib stream or would
    // grow past limit bytes.
    bool uncompress(std::size_t limit = Zlib::kDefaultOutputLimit);

private:
    void writeRaw(const void* data, std::size_t n);
    void requireAvailable(std::size_t n) const;
    void readRaw(void* out, std::size_t n);
    void writeUnsigned(std::uint64_t v, std::size_t n);
    std::uint64_t readUnsigned(std::size_t n);

    std::string bytes_;
    std::size_t position_ = 0;
    Endian endian_ = Endian::Big;
};

} // namespace rt
