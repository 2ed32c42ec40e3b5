/*
 * Sends each request with a loader of its own and passes the outcome to the caller's handlers. A
 * shared State maps each running loader to its handlers; the loader's listeners reach it through a
 * weak pointer and take the entry out when the load ends. So a load reports either complete or
 * failed, once at most, and nothing after the transport is gone.
 */
#include "app/NetApiTransport.h"

#include "runtime/net/ErrorEvent.h"
#include "runtime/net/NetLoader.h"
#include "runtime/net/ProgressEvent.h"

struct NetApiTransport::State {
    struct Load {
        std::shared_ptr<rt::NetLoader> loader;
        Handlers handlers;
    };
    std::map<rt::NetLoader*, Load> loads;

    // Forgets the load and hands its handlers over; the loader itself stays
    // alive while it announces.
    std::optional<Handlers> take(rt::NetLoader* loader) {
        auto it = loads.find(loader);
        if (it == loads.end()) return std::nullopt;
        // Moved out before the erase, which destroys the entry. A second closing event of the same
        // loader then finds nothing and is ignored.
        Handlers handlers = std::move(it->second.handlers);
        loads.erase(it);
        return handlers;
    }
};

NetApiTransport::NetApiTransport() : state_(std::make_shared<State>()) {}

NetApiTransport::~NetApiTransport() {
    // Loads still running are closed: nothing is left to hear them.
    for (auto& [raw, load] : state_->loads) load.loader->close();
}

int NetApiTransport::inFlight() const { return static_cast<int>(state_->loads.size()); }

void NetApiTransport::send(const rt::Request& request, Reply reply, Handlers handlers) {
    auto loader = std::make_shared<rt::NetLoader>(reply == Reply::Bytes ? rt::NetLoader::DataFormat::Binary
                                                                        : rt::NetLoader::DataFormat::Text);
    rt::NetLoader* raw = loader.get();
    // The state owns the loaders and the loaders own their listeners, so a strong pointer in a
    // listener would form a cycle and keep the state alive after the transport.
    std::weak_ptr<State> weak = state_;
    const void* owner = state_.get();

    loader->addEventListener(rt::NetLoader::COMPLETE, {owner, "complete"}, [weak, raw](rt::Event&) {
        // The lock also holds the state while the handler runs, even if that handler destroys the
        // transport.
        auto state = weak.lock();
        if (!state) return;
        // The load is taken off first, so inFlight no longer counts it when the handler runs, and
        // the handler may send another request.
        if (auto handlers = state->take(raw); handlers && handlers->complete) handlers->complete(raw->data());
    });
    auto failed = [weak, raw](rt::Event& event) {
        auto state = weak.lock();
        if (!state) return;
        auto handlers = state->take(raw);
        if (!handlers || !handlers->failed) return;
        auto* error = event.as<rt::ErrorEvent>();
        // An event that is not an ErrorEvent has no text of its own, so the loader's error
        // supplies it.
        handlers->failed(error ? error->text : raw->error().text(),
                         event.type() == rt::ErrorEvent::SECURITY_ERROR);
    };
    loader->addEventListener(rt::ErrorEvent::IO_ERROR, {owner, "ioError"}, failed);
    loader->addEventListener(rt::ErrorEvent::SECURITY_ERROR, {owner, "securityError"}, failed);
    // Must be tested before the handlers are moved into the map below.
    if (handlers.progress)
        loader->addEventListener(rt::ProgressEvent::UPLOAD_PROGRESS, {owner, "uploadProgress"},
                                 [weak, raw](rt::Event& event) {
                                     auto state = weak.lock();
                                     if (!state) return;
                                     // Only looked up, not taken: progress may come many times and
                                     // the load is still running.
                                     auto it = state->loads.find(raw);
                                     auto* progress = event.as<rt::ProgressEvent>();
                                     if (it != state->loads.end() && progress && it->second.handlers.progress)
                                         it->second.handlers.progress(progress->bytesLoaded, progress->bytesTotal);
                                 });

    // Entered before load starts, so that an outcome announced from within load already finds its
    // handlers.
    state_->loads[raw] = State::Load{loader, std::move(handlers)};
    loader->load(request);
}
