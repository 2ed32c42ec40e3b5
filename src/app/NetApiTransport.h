#pragma once

#include "app/ApiTransport.h"

#include <map>
#include <memory>

namespace rt {
class NetLoader;
}

// The web API's requests sent with the runtime's loaders. The transport
// holds each loader until its load has ended.
class NetApiTransport : public ApiTransport {
public:
    NetApiTransport();
    ~NetApiTransport() override;

    void send(const rt::Request& request, Reply reply, Handlers handlers) override;
    int inFlight() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};
