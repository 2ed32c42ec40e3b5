/*
 * Formats values into a time-stamped line, masks it, stores it and then echoes it, so a line is
 * kept even without a sink.
 */
#include "app/_Logger.h"

#include "framework/logging/Level.h"
#include "framework/net/SessionMask.h"
#include "runtime/core/Scheduler.h"

// 9:07:02 and 5 ms gives "9:7:2.5": the last number counts milliseconds and is no decimal
// fraction.
std::string _Logger::formatLine(const QDateTime& when, const std::vector<LogValue>& values) {
    const QDate d = when.date();
    const QTime t = when.time();
    std::string line = std::to_string(d.year()) + "/" + std::to_string(d.month()) + "/" + std::to_string(d.day()) +
                       " " + std::to_string(t.hour()) + ":" + std::to_string(t.minute()) + ":" +
                       std::to_string(t.second()) + "." + std::to_string(t.msec()) + " | ";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) line += ",";
        const LogValue& v = values[i];
        line += v.message() ? v.message()->toFullString() : v.toString();
    }
    return line;
}

void _Logger::logValues(const std::vector<LogValue>& values) {
    // Whatever a caller passed, the log keeps no session id.
    lines_.push_back(maskSessionIDsInText(formatLine(rt::Scheduler::instance().localDateTime(), values)));
    // The sink gets a reference to the stored line, so it must not log from `printLine`: growing
    // `lines_` may move that string.
    if (auto sink = sink_.lock()) sink->printLine(Level::getColor(Level::ALL), lines_.back());
}
