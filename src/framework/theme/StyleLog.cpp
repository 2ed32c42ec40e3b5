/*
 * Turns a lookup miss into a SEVERE log record, worded by the message service when that is still
 * alive.
 */
#include "framework/theme/StyleLog.h"

#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "framework/logging/Level.h"

StyleLog::StyleLog(std::weak_ptr<_Logger> logger, std::weak_ptr<_MessageManager> messages)
    : logger_(std::move(logger)), messages_(std::move(messages)) {}

void StyleLog::severe(std::string_view code, CodeLocation location, std::optional<std::string> resource,
                      LogValue value) const {
    // Locking holds the services for the length of the call; a vanished logger ends it before any
    // message is built.
    auto logger = logger_.lock();
    if (!logger) return;
    auto messages = messages_.lock();
    // Without the message service the record still names its code.
    Message record = messages
        ? messages->getMessage(code, Level::SEVERE, std::move(location), std::move(resource), {std::move(value)})
        : Message(std::nullopt, Level::SEVERE, std::move(location), std::move(resource), std::string(code));
    logger->log(std::move(record));
}
