/*
 * Routes named commands through one process-wide dispatcher and keeps a parallel list of (command,
 * listener) pairs. Adding and removing touch both sides; dispatching uses the dispatcher alone,
 * and registrations() reads the list alone.
 */
#include "app/commander.h"

#include <algorithm>
#include <memory>

namespace {

struct Bus {
    std::shared_ptr<rt::EventDispatcher> dispatcher = std::make_shared<rt::EventDispatcher>();
    std::vector<std::pair<std::string, rt::ListenerId>> registered;
};

Bus& bus() {
    static Bus instance;
    return instance;
}

} // namespace

bool commander::dispatchCommand(const std::string& command, const std::string& state, bool cancelable) {
    return bus().dispatcher->dispatchEvent(std::make_shared<CommandEvent>(command, false, cancelable, state));
}

void commander::addCommandListener(const std::string& command, rt::ListenerId listener, Handler handler) {
    auto& registered = bus().registered;
    const std::pair<std::string, rt::ListenerId> entry(command, listener);
    // A repeated pair returns before the dispatcher is touched, so the first handler stays and the
    // new one is discarded.
    if (std::find(registered.begin(), registered.end(), entry) != registered.end()) return;
    registered.push_back(entry);
    bus().dispatcher->addEventListener(command, std::move(listener), [handler = std::move(handler)](rt::Event& e) {
        // An event of another class arriving under the same type is skipped.
        if (auto* command = e.as<CommandEvent>()) handler(*command);
    });
}

void commander::removeCommandListener(const std::string& command, const rt::ListenerId& listener) {
    // A pair that was not added leaves the list as it is.
    std::erase(bus().registered, std::pair<std::string, rt::ListenerId>(command, listener));
    bus().dispatcher->removeEventListener(command, listener);
}

std::vector<std::pair<std::string, const void*>> commander::registrations() {
    std::vector<std::pair<std::string, const void*>> out;
    for (const auto& [command, listener] : bus().registered) out.emplace_back(command, listener.owner);
    return out;
}
