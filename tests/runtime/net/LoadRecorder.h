#pragma once

#include "runtime/net/NetLoader.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Every announcement of a loader, in order, and a bounded real-time wait
// that keeps Qt's events (the replies) flowing.
class LoadRecorder {
public:
    explicit LoadRecorder(rt::NetLoader& loader);

    std::vector<std::string> types() const;
    // The types without progress notices.
    std::vector<std::string> outcome() const;
    int count(const std::string& type) const;
    const rt::Event* last(const std::string& type) const;
    bool finished() const;

    std::vector<std::shared_ptr<rt::Event>> events;
};

// Processes Qt events until done() holds or timeoutMs of real time passed.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);
// Lets Qt's events run for about ms of real time.
void settle(int ms);
