#pragma once

#include "runtime/core/EventDispatcher.h"

// The handle of one byte load: it announces one BytesEvent "bytesOnLoad", or
// "error" when the transfer itself failed.
class IBytesLoader : public rt::EventDispatcher {
public:
    static constexpr const char* ERROR = "error";
};
