#pragma once

#include "app/ApiTransport.h"

#include <vector>

// Keeps what is sent; the test answers in its place.
struct FakeTransport : ApiTransport {
    struct Sent {
        rt::Request request;
        Reply reply;
        Handlers handlers;
    };
    std::vector<Sent> sent;

    void send(const rt::Request& request, Reply reply, Handlers handlers) override {
        sent.push_back({request, reply, std::move(handlers)});
    }
};
