/*
 * Writes each message as one line with local time and milliseconds, and flushes it at once. The
 * text is prepared before the lock is taken, so threads wait for each other only while writing.
 */
#include "Log.h"

#include <chrono>
#include <ctime>
#include <iomanip>
#include <string>

Log::Log(std::ostream& out) : _out(out) {}

void Log::write(std::string_view line)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);

    // Request paths reach the log; a line break in one must not forge a line.
    std::string text(line);
    // Bytes from 0x80 up pass, which keeps UTF-8 text intact; without the cast, a signed char
    // would make them negative and turn them into "?".
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }

    std::lock_guard lock(_mutex);
    // The fill pads 5 ms to "005". It stays set on the stream, so it is put back to a blank.
    _out << std::put_time(&local, "%Y-%m-%d %H:%M:%S") << '.' << std::setw(3)
         << std::setfill('0') << millis << std::setfill(' ') << " | " << text << '\n';
    _out.flush();
}
