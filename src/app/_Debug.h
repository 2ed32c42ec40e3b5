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

class DebugDialog;
class _Logger;

// The error reporter: logs a report, shows it as a prompt and, when fatal,
// quits. Also writes the console lines (the logger's echo among them), with
// every session id of an address masked.
class _Debug final : public ILogSink {
public:
    explicit _Debug(std::shared_ptr<_Logger> logger);
    ~_Debug() override;

    // Makes the debug console of the session: the mode from the launch's
    // first parameter, the panel hidden on the system layer (sized to the
    // stage, named "debugDialog"), and Ctrl+M on the stage's key-ups to show
    // and hide it. Needs the stage layers; the panel goes with them, and the
    // key with the panel.
    void createDialog();
    // None before createDialog and once the stage layers are gone.
    std::shared_ptr<DebugDialog> dialog() const { return _dialog.lock(); }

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
    // Only a PublishType value is taken.
    void setMode(const std::string& mode);

    void setHost(std::weak_ptr<IReportHost> host) { host_ = std::move(host); }
    void setConsole(std::weak_ptr<IConsoleOutput> console) { console_ = std::move(console); }
    void setLogger(std::shared_ptr<_Logger> logger) { logger_ = std::move(logger); }

    void printLine(std::uint32_t color, const std::string& line) override;

private:
    // Logs, then prompts and quits or raises.
    void report(const std::string& text, bool fatal, const std::function<void()>& raise);
    void write(std::uint32_t color, const std::string& line);
    void removeKeyListener();

    std::shared_ptr<_Logger> logger_;
    std::weak_ptr<IReportHost> host_;
    std::weak_ptr<IConsoleOutput> console_;
    // The stage layers own the panel.
    std::weak_ptr<DebugDialog> _dialog;
    bool listensForKeys_ = false;
    std::string _mode = "debug";
};
