#pragma once

#include <stdexcept>
#include <string>

// What an error report raises to its caller while the platform cannot show
// prompts yet.
class ReportedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
