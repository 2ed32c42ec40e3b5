#pragma once

#include "framework/net/ApiRequest.h"
#include "runtime/core/Scheduler.h"
#include "runtime/net/NetLoader.h"

#include <cstdint>
#include <string>

// Loads one book's profile document as text, for the ISBN it was made with,
// with a time-out of its own: 60 s after `load` it closes the request and
// announces "timeout". Its timer stops at the first outcome (completion,
// "ioError", "securityError" or the time-out), so exactly one of them is
// announced.
class MetadataLoader : public rt::NetLoader {
public:
    static constexpr std::int64_t TIMEOUT_MILLISECOND = 60000;
    static constexpr const char* TIMEOUT = "timeout";

    explicit MetadataLoader(std::string id);
    ~MetadataLoader() override;

    const std::string& id() const { return _id; }
    // The session the request was built in, for the reply check.
    SessionStamp session() const { return _session; }

    // Starts the timer and sends the request.
    void load(const ApiRequest& request);
    // Closes the request and stops the timer; nothing more is announced.
    void stop();

private:
    void handlerOutcome(rt::Event& event);
    void handlerTimeout();
    void stopTimer();

    std::string _id;
    SessionStamp _session = 0;
    rt::Scheduler::TimeoutId _timer = 0;
};
