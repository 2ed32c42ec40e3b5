/*
 * Looks up message texts by code in the held XML document and fills their placeholders.
 * `getString` returns the bare text and `getMessage` wraps it in a record; both rely on `lookup`,
 * which turns each failure into a warning and an empty result. `warn` builds its record from plain
 * text, so a failed lookup never starts another one.
 */
#include "app/_MessageManager.h"

#include "app/_Logger.h"
#include "framework/logging/Level.h"

#include <exception>

_MessageManager::_MessageManager(std::shared_ptr<_Logger> logger) : logger_(std::move(logger)) {}

// A failed parse also drops the document held before.
bool _MessageManager::loadText(std::string_view text) {
    auto parsed = XmlDocument::parse(text);
    _src = parsed.ok() ? *parsed.document : XmlDocument();
    return parsed.ok();
}

void _MessageManager::warn(std::string text) const {
    if (logger_)
        logger_->log(Message(std::move(text), Level::WARNING, CodeLocation("_MessageManager", "getMessage")));
}

std::string _MessageManager::fillPlaceholders(std::string text, const std::vector<LogValue>& values) {
    // In index order over the whole text, so a value holding "{1}" gets the
    // second value put in as well.
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string placeholder = "{" + std::to_string(i) + "}";
        const std::string value = values[i].toString();
        // The search resumes behind the inserted value. If value 0 is "a{0}", its own "{0}" is not
        // replaced again, which would never end.
        for (size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + value.size()))
            text.replace(at, placeholder.size(), value);
    }
    return text;
}

std::optional<std::string> _MessageManager::lookup(std::string_view code,
                                                   const std::vector<LogValue>& values) const {
    if (!hasContent()) {
        warn("No messages xml was loaded.");
        return std::nullopt;
    }
    try {
        XmlNode entry = _src.root().childWhere("message", "code", code);
        XmlNode text = entry.child("message");
        // An entry lacking its inner "message" element is reported like an unknown code.
        if (text.isNull()) {
            warn("Message code{" + std::string(code) + "} not found.");
            return std::nullopt;
        }
        return fillPlaceholders(text.text(), values);
    } catch (const std::exception& e) {
        warn(e.what());
        return std::nullopt;
    }
}

// The record is made even when no text was found, and still carries the code, so the failure can
// be identified.
Message _MessageManager::getMessage(std::string_view code, int level, std::optional<CodeLocation> location,
                                    std::optional<std::string> resource, const std::vector<LogValue>& values) const {
    return Message(lookup(code, values), level, std::move(location), std::move(resource), std::string(code));
}

std::optional<std::string> _MessageManager::getString(std::string_view code,
                                                      const std::vector<LogValue>& values) const {
    return lookup(code, values);
}
