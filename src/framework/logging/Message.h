#pragma once

#include "framework/logging/CodeLocation.h"

#include <optional>
#include <string>

// One log record: a text (possibly none), a level, where it was issued, the
// resource concerned and the message code its text came from.
class Message {
public:
    explicit Message(std::optional<std::string> msg, int level = 0,
                     std::optional<CodeLocation> location = std::nullopt,
                     std::optional<std::string> resource = std::nullopt,
                     std::optional<std::string> codeRef = std::nullopt);

    const std::optional<std::string>& text() const { return _message; }
    int level() const { return _level; }
    const std::optional<CodeLocation>& issuedLocation() const { return _issuedLocation; }
    const std::optional<std::string>& resource() const { return _resource; }
    const std::optional<std::string>& code() const { return _code; }

    // The text, or nullopt when there is none.
    const std::optional<std::string>& toString() const { return _message; }
    // The text (or " [LEVEL] " without one), then location, resource and code.
    std::string toFullString() const;

private:
    std::optional<std::string> _message;
    int _level;
    std::optional<CodeLocation> _issuedLocation;
    std::optional<std::string> _resource;
    std::optional<std::string> _code;
};
