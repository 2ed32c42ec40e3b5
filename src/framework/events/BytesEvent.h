#pragma once

#include "runtime/core/Event.h"
#include "runtime/io/ByteBuffer.h"

#include <memory>
#include <string>

// The outcome of a byte load: the bytes, read from their start, or none
// when nothing is stored.
class BytesEvent : public rt::EventOf<BytesEvent> {
public:
    static constexpr const char* LOAD = "bytesOnLoad";

    explicit BytesEvent(std::string type, std::shared_ptr<rt::ByteBuffer> bytes = nullptr)
        : EventOf(std::move(type)), bytes(std::move(bytes)) {}

    std::shared_ptr<rt::ByteBuffer> bytes;
};
