#pragma once

#include "framework/logging/LogValue.h"

#include <string>
#include <vector>

// A warning record with the values it concerns, in the session's log when
// there is one. For faults of a caller that the callee survives.
void logWarning(std::string text, std::string cls, std::string functionName, const std::vector<LogValue>& values = {});
