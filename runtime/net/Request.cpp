/*
 * Works out what is sent from the request's fields, afresh on each call and without changing them.
 */
#include "runtime/net/Request.h"

namespace rt {

std::string Request::effectiveUrl() const {
    if (method != Method::Get || data.empty()) return url;
    // A fragment stays at the end.
    const auto hash = url.find('#');
    std::string base = url.substr(0, hash);
    std::string fragment = hash == std::string::npos ? std::string() : url.substr(hash);
    // With data that encodes to "a=1", "/p?x=2#top" becomes "/p?x=2&a=1#top".
    if (base.find('?') == std::string::npos)
        base += '?';
    else if (!base.ends_with('?') && !base.ends_with('&'))
        base += '&';
    return base + data.encode() + fragment;
}

std::string Request::effectiveBody() const {
    if (method != Method::Post) return {};
    // A body that is set but empty still wins over the form variables.
    return body ? *body : data.encode();
}

std::string Request::effectiveContentType() const {
    if (!contentType.empty()) return contentType;
    return body ? "application/octet-stream" : FORM_CONTENT_TYPE;
}

} // namespace rt
