/*
 * Runs a text download against a timer, and whichever ends first stops the other. load arms the
 * timer before it sends; completion or an error clears it in handlerOutcome, while handlerTimeout
 * closes the download and dispatches TIMEOUT.
 */
#include "preference/MetadataLoader.h"

#include "runtime/net/ErrorEvent.h"

namespace {

// Ahead of whoever listens: the timer is stopped before they hear the outcome.
constexpr int FIRST = 1;

} // namespace

MetadataLoader::MetadataLoader(std::string id) : rt::NetLoader(DataFormat::Text), _id(std::move(id)) {
    for (const char* type : {rt::NetLoader::COMPLETE, rt::ErrorEvent::IO_ERROR, rt::ErrorEvent::SECURITY_ERROR})
        addEventListener(type, this, &MetadataLoader::handlerOutcome, rt::ListenOptions{false, FIRST});
}

MetadataLoader::~MetadataLoader() { stopTimer(); }

void MetadataLoader::load(const ApiRequest& request) {
    // A second load starts the full 60 seconds again instead of leaving the old timer running.
    stopTimer();
    _session = request.session;
    std::weak_ptr<rt::EventDispatcher> weak = weak_from_this();
    _timer = rt::Scheduler::instance().setTimeout(TIMEOUT_MILLISECOND, [weak] {
        if (auto self = weak.lock()) static_cast<MetadataLoader&>(*self).handlerTimeout();
    });
    rt::NetLoader::load(request);
}

void MetadataLoader::stop() {
    stopTimer();
    close();
}

void MetadataLoader::handlerOutcome(rt::Event&) { stopTimer(); }

void MetadataLoader::handlerTimeout() {
    // This timer has fired, so its id is cleared and a later stopTimer has nothing to cancel.
    _timer = 0;
    // A late reply of this request is never heard.
    close();
    auto keep = shared_from_this();
    dispatchEvent(rt::Event(TIMEOUT));
}

void MetadataLoader::stopTimer() {
    if (_timer) rt::Scheduler::instance().clearTimeout(_timer);
    _timer = 0;
}
