#pragma once

#include "framework/logging/CodeLocation.h"
#include "framework/logging/LogValue.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class _Logger;
class _MessageManager;

// Where the theme's lookups report what they miss: a numbered record at
// SEVERE in the log, never shown to the user. The services are held weakly,
// so a style kept past its login session logs nothing instead of keeping the
// old session's services alive.
class StyleLog {
public:
    static constexpr std::string_view STYLE_NOT_FOUND = "10037";
    static constexpr std::string_view GRAPHIC_NOT_FOUND = "10038";
    static constexpr std::string_view RESOURCE_ICON_NOT_FOUND = "10050";
    static constexpr std::string_view UNKNOWN_FILTER_TYPE = "10052";

    StyleLog(std::weak_ptr<_Logger> logger, std::weak_ptr<_MessageManager> messages);

    void severe(std::string_view code, CodeLocation location, std::optional<std::string> resource,
                LogValue value) const;

private:
    std::weak_ptr<_Logger> logger_;
    std::weak_ptr<_MessageManager> messages_;
};
