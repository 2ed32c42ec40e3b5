#pragma once

#include "framework/logging/CodeLocation.h"
#include "framework/logging/LogValue.h"
#include "framework/logging/Message.h"
#include "framework/net/XMLLoader.h"
#include "framework/utils/XmlDocument.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class _Logger;

// The numbered message texts of config/messages.xml: root "messages", one
// <message code="10005"><message>text with {0}</message></message> per code.
// The file is loaded as any XML document (load with its local address).
class _MessageManager final : public XMLLoader {
public:
    explicit _MessageManager(std::shared_ptr<_Logger> logger = nullptr);

    // Takes the message file's text at once; false (and nothing held) when
    // it does not parse.
    bool loadText(std::string_view text);
    void setDocument(XmlDocument document) { _src = std::move(document); }
    bool hasContent() const { return !_src.isNull(); }

    void setLogger(std::shared_ptr<_Logger> logger) { logger_ = std::move(logger); }

    // A record with the code's text, its placeholders {0}, {1}... filled from
    // values in order; without a text when the code is unknown or nothing is
    // loaded (each logged as a warning). Never fails.
    Message getMessage(std::string_view code, int level = 0, std::optional<CodeLocation> location = std::nullopt,
                       std::optional<std::string> resource = std::nullopt,
                       const std::vector<LogValue>& values = {}) const;
    std::optional<std::string> getString(std::string_view code, const std::vector<LogValue>& values = {}) const;

    // Replaces every "{i}" by the i-th value's text form, in index order.
    static std::string fillPlaceholders(std::string text, const std::vector<LogValue>& values);

private:
    std::optional<std::string> lookup(std::string_view code, const std::vector<LogValue>& values) const;
    void warn(std::string text) const;

    std::shared_ptr<_Logger> logger_;
};
