#pragma once

#include "runtime/net/Request.h"

#include <cstdint>

// The login session a request was built in; 0 for none (the sign-in, or a
// request built while no session was open).
using SessionStamp = std::uint64_t;

// A request of the web API. It remembers its session, so that a reply
// saying the session has ended ends only the session it belongs to.
struct ApiRequest : rt::Request {
    SessionStamp session = 0;
};
