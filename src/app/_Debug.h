#pragma once

#include "framework/logging/IConsoleOutput.h"
#include "framework/logging/ILogSink.h"
#include "framework/logging/IReportHost.h"
#include "framework/logging/LogValue.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class _Logger;

// The error reporter: logs a report, shows it as a prompt and, when fatal,
// quits. Also writes the console lines (the logger's echo among them).
class _Debug final : public ILogSink {
public:
    explicit _Debug(std::shared_ptr<_Logger> logger);

    // A text, a record or any other value (reported as "Message not a vaild
    // type."); null does nothing. Raises ReportedError while the host is not
    // ready (or there is none).
    void throwError(const LogValue& error, bool fatal = false);
    // An exception object: its own text; raised itself while not ready.
    void throwError(std::exception_ptr error, bool fatal = false);

    void print(const std::vector<LogValue>& values);
    void printh(std::uint32_t color, const std::vector<LogValue>& values);
    void printd(std::uint32_t color, const std::vector<LogValue>& values);
    void printh2(std::uint32_t color, const std::vector<LogValue>& values);

    const std::string& mode() const { return _mode; }
    // Only "debug" and "release" are taken.
    void setMode(const std::string& mode);

    void setHost(std::weak_ptr<IReportHost> host) { host_ = std::move(host); }
    void setConsole(std::weak_ptr<IConsoleOutput> console) { console_ = std::move(console); }
    void setLogger(std::shared_ptr<_Logger> logger) { logger_ = std::move(logger); }

    void printLine(std::uint32_t color, const std::string& line) override;

private:
    // Logs, then prompts and quits or raises.
    void report(const std::string& text, bool fatal, const std::function<void()>& raise);
    void write(std::uint32_t color, const std::string& line);

    std::shared_ptr<_Logger> logger_;
    std::weak_ptr<IReportHost> host_;
    std::weak_ptr<IConsoleOutput> console_;
    std::string _mode = "debug";
};
