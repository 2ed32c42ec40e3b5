#pragma once

#include <string>
#include <string_view>

// An address fit for a log line or a prompt: the value of every "sessionID"
// variable in it replaced by "***".
std::string maskSessionID(std::string_view address);

// A text fit for the log and the console: every "sessionID" value of an
// address or a form variable anywhere in it replaced by "***". A value ends
// where an address or a list of values does.
std::string maskSessionIDsInText(std::string_view text);
