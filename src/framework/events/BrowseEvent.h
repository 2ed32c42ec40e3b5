/*
 * Hands a chosen file to listeners as an optional that is empty by default, so a listener must
 * check it before reading.
 */
#pragma once

#include "framework/net/LocalFile.h"
#include "runtime/core/Event.h"

#include <optional>
#include <string>

// The file the user chose, or none.
class BrowseEvent : public rt::EventOf<BrowseEvent> {
public:
    static constexpr const char* GET_PATH = "returnPath";

    explicit BrowseEvent(std::string type, std::optional<LocalFile> file = std::nullopt)
        : EventOf(std::move(type)), file(std::move(file)) {}

    std::optional<LocalFile> file;
};
