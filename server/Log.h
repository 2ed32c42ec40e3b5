#pragma once

#include <mutex>
#include <ostream>
#include <string_view>

// Time-stamped lines from every request thread. Callers pass script names and
// outcomes only: never a query string, a password or a session id.
class Log {
public:
    explicit Log(std::ostream& out);

    void write(std::string_view line);

private:
    std::mutex _mutex;
    std::ostream& _out;
};
