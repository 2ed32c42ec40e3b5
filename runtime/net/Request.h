#pragma once

#include "runtime/net/FormVariables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rt {

// What to load: an address, a method, form variables or a raw body, headers.
// The address goes out as it is given (no decoding or reordering of its
// query). A GET appends the form variables to the query; a POST sends the raw
// body when there is one, otherwise the encoded form variables, and may
// carry a query in its address at the same time.
struct Request {
    enum class Method { Get, Post };
    static constexpr const char* FORM_CONTENT_TYPE = "application/x-www-form-urlencoded";

    Request() = default;
    explicit Request(std::string address, Method m = Method::Get) : url(std::move(address)), method(m) {}

    std::string url;
    Method method = Method::Get;
    FormVariables data;
    std::optional<std::string> body;
    // Empty: form encoding for form variables, application/octet-stream for a body.
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    // This load's own bounds (TransferLimits); none: the runtime's defaults.
    // Milliseconds without a byte moving, and bytes of the reply.
    std::optional<std::int64_t> timeLimitMs;
    std::optional<std::int64_t> sizeLimit;

    // The address actually requested.
    std::string effectiveUrl() const;
    // What a POST sends, and as what.
    std::string effectiveBody() const;
    std::string effectiveContentType() const;
};

} // namespace rt
