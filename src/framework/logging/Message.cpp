/*
 * Builds log records and their long text form: the constructor moves the parts in unchecked, and
 * toFullString appends location, resource and code where they are set and leaves out the absent
 * ones.
 */
#include "framework/logging/Message.h"

#include "framework/logging/Level.h"

Message::Message(std::optional<std::string> msg, int level, std::optional<CodeLocation> location,
                 std::optional<std::string> resource, std::optional<std::string> codeRef)
    : _message(std::move(msg)), _level(level), _issuedLocation(std::move(location)),
      _resource(std::move(resource)), _code(std::move(codeRef)) {}

std::string Message::toFullString() const {
    // The level is named only when there is no text to read.
    std::string out = _message ? *_message : " [" + Level::getName(_level) + "] ";
    if (_issuedLocation) out += " | location: " + _issuedLocation->toString();
    // A text "Saved" with just the resource "a.xml" gives "Saved | resource: a.xml".
    if (_resource) out += " | resource: " + *_resource;
    if (_code) out += " | reference code: " + *_code;
    return out;
}
