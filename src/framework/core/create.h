#pragma once

#include <memory>
#include <utility>

// Runs the construction hooks of a class that has them. Classes keep their
// hooks protected and befriend this one.
struct CreateAccess {
    template <class T> static void configUI(T& object) {
        if constexpr (requires { object._configUI(); }) object._configUI();
    }
    template <class T> static void configListeners(T& object) {
        if constexpr (requires { object._configListeners(); }) object._configListeners();
    }
};

// Makes a long-lived object: constructs it, then runs its _configUI and then
// its _configListeners hook where it has them. The hooks run once the object
// is owned, so they may register it weakly or hand it out.
template <class T, class... Args> std::shared_ptr<T> create(Args&&... args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    CreateAccess::configUI(*object);
    CreateAccess::configListeners(*object);
    return object;
}
