#pragma once

#include "framework/logging/ILogSink.h"
#include "framework/logging/LogValue.h"

#include <QDateTime>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The log: time-stamped lines kept in memory in order, each echoed to the
// sink (the debug reporter) in the colour of Level::ALL.
class _Logger {
public:
    _Logger() = default;

    template <class... V> void log(V&&... values) { logValues({LogValue(std::forward<V>(values))...}); }
    // The same as log; for callers reporting a ready-made severe record.
    template <class... V> void severe(V&&... values) { logValues({LogValue(std::forward<V>(values))...}); }
    void logValues(const std::vector<LogValue>& values);

    const std::vector<std::string>& lines() const { return lines_; }
    void setSink(std::weak_ptr<ILogSink> sink) { sink_ = std::move(sink); }

    // "Y/M/D h:m:s.ms | v1,v2" without zero padding; a record in its full form.
    static std::string formatLine(const QDateTime& when, const std::vector<LogValue>& values);

private:
    std::vector<std::string> lines_;
    std::weak_ptr<ILogSink> sink_;
};
