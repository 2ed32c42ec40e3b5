/*
 * Hands the code to the message manager; while that service is null, the record carries the bare
 * code and the values are dropped.
 */
#include "app/numberedMessage.h"

#include "app/ServiceRegistry.h"
#include "app/_MessageManager.h"

Message numberedMessage(std::string_view code, int level, CodeLocation location, std::optional<std::string> resource,
                        const std::vector<LogValue>& values) {
    if (messageManager) return messageManager->getMessage(code, level, std::move(location), std::move(resource), values);
    return Message(std::nullopt, level, std::move(location), std::move(resource), std::string(code));
}
