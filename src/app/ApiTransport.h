#pragma once

#include "runtime/net/Request.h"

#include <cstdint>
#include <functional>
#include <string>

// Sends the web API's requests. Every handler runs later on the event
// thread; a request stays in flight, and its handlers alive, until its reply
// or its error has been handed over, whoever else still holds it.
class ApiTransport {
public:
    enum class Reply { Text, Bytes };

    struct Handlers {
        std::function<void(const std::string& reply)> complete;
        // Bytes of the body sent so far, of all.
        std::function<void(std::int64_t sent, std::int64_t total)> progress;
        // The description names the kind of error and the HTTP status only,
        // never the address or its variables.
        std::function<void(const std::string& description, bool security)> failed;
    };

    virtual ~ApiTransport() = default;
    virtual void send(const rt::Request& request, Reply reply, Handlers handlers) = 0;
};
