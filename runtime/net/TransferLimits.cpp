/*
 * Keeps one process-wide pair of limits and lays a request's own values over a copy of it.
 */
#include "runtime/net/TransferLimits.h"

#include "runtime/net/Request.h"

namespace rt {

namespace {

// Plain values, nothing to tear down at exit.
TransferLimits currentDefaults;

} // namespace

TransferLimits TransferLimits::defaults() { return currentDefaults; }

void TransferLimits::setDefaults(TransferLimits limits) { currentDefaults = limits; }

TransferLimits TransferLimits::of(const Request& request) {
    TransferLimits limits = currentDefaults;
    // Each limit is replaced separately: a request with only a sizeLimit keeps the default time
    // limit.
    if (request.timeLimitMs) limits.timeLimitMs = *request.timeLimitMs;
    if (request.sizeLimit) limits.sizeLimit = *request.sizeLimit;
    return limits;
}

} // namespace rt
