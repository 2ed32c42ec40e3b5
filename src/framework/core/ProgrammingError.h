#pragma once

#include <stdexcept>
#include <string>

// A fault of the calling code (weights that do not sum to 1, progress that
// goes back or past its total). Raised, never caught by the system.
class ProgrammingError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};
