#pragma once

// Shared by the tests of src/: the logger's lines as records, without the
// time stamp ("hh:mm:ss.mmm | ") each line starts with.

#include <string>
#include <vector>

namespace log_records {

inline std::string record(const std::string& line) {
    const size_t bar = line.find(" | ");
    return bar == std::string::npos ? line : line.substr(bar + 3);
}

// The records of lines[from...].
inline std::vector<std::string> records(const std::vector<std::string>& lines, size_t from = 0) {
    std::vector<std::string> out;
    for (size_t i = from; i < lines.size(); ++i) out.push_back(record(lines[i]));
    return out;
}

} // namespace log_records
