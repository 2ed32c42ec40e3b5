#pragma once

#include "framework/events/CommandEvent.h"
#include "framework/events/CommandState.h"
#include "runtime/core/EventDispatcher.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The application's command bus. It lives for the whole program run and
// keeps its registrations across login sessions, so every owner removes its
// listeners when it is finalised. Registrations are strong.
class commander {
public:
    using Handler = std::function<void(CommandEvent&)>;

    commander() = delete;

    // Delivers the command at once to its listeners in registration order.
    // False only when a listener vetoed a cancelable command.
    static bool dispatchCommand(const std::string& command, const std::string& state = CommandState::EXECUTE,
                                bool cancelable = false);

    // One registration per (command, listener), however often it is added.
    static void addCommandListener(const std::string& command, rt::ListenerId listener, Handler handler);
    static void removeCommandListener(const std::string& command, const rt::ListenerId& listener);

    template <class T>
    static void addCommandListener(const std::string& command, T* owner, void (T::*method)(CommandEvent&)) {
        addCommandListener(command, rt::ListenerId{owner, rt::memberKey(method)},
                           [owner, method](CommandEvent& e) { (owner->*method)(e); });
    }
    template <class T>
    static void removeCommandListener(const std::string& command, T* owner, void (T::*method)(CommandEvent&)) {
        removeCommandListener(command, rt::ListenerId{owner, rt::memberKey(method)});
    }

    // Every registration as (command, owner), in registration order: what an
    // ended session must have left behind is nothing of its own.
    static std::vector<std::pair<std::string, const void*>> registrations();
};
