#pragma once

#include "framework/logging/CodeLocation.h"
#include "framework/logging/LogValue.h"
#include "framework/logging/Message.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A numbered record from the current message texts; without its text while
// no message texts are in (or there is no message manager yet).
Message numberedMessage(std::string_view code, int level, CodeLocation location,
                        std::optional<std::string> resource = std::nullopt, const std::vector<LogValue>& values = {});
