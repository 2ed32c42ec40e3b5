/*
 * Logs one line made of a WARNING record followed by the caller's values in their order; without a
 * logger the call does nothing.
 */
#include "framework/logging/logWarning.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "framework/logging/Level.h"

void logWarning(std::string text, std::string cls, std::string functionName, const std::vector<LogValue>& values) {
    if (!logger) return;
    std::vector<LogValue> line{
        Message(std::move(text), Level::WARNING, CodeLocation(std::move(cls), std::move(functionName)))};
    line.insert(line.end(), values.begin(), values.end());
    logger->logValues(line);
}
