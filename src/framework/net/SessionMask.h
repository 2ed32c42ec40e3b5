#pragma once

#include <string>
#include <string_view>

// An address fit for a log line or a prompt: the value of every "sessionID"
// variable in it replaced by "***".
std::string maskSessionID(std::string_view address);
