#pragma once

#include <memory>
#include <utility>

// Runs the construction hooks of a class that has them. Classes keep their
// hooks protected and befriend this one. A class family whose base names
// itself as `ConstructionBase` (the controls) is reached through that base,
// which alone befriends this: the hooks are its virtual functions, so the
// most-derived overrides run, however many classes lie in between.
//
// A family whose children are made of parts built by hooks of its own (an
// extension's control; a control's icon and menu) names its base
// `PartsBase`; that base's `_createParts` runs before every other hook, so
// the parts exist when _configUI runs.
struct CreateAccess {
    template <class T> static void run(T& object) {
        if constexpr (requires { typename T::PartsBase; })
            static_cast<typename T::PartsBase&>(object)._createParts();
        if constexpr (requires { typename T::ConstructionBase; }) {
            runHooks(static_cast<typename T::ConstructionBase&>(object));
        } else {
            runHooks(object);
        }
    }

private:
    template <class H> static void runHooks(H& object) {
        if constexpr (requires { object._configUI(); }) object._configUI();
        if constexpr (requires { object._configListeners(); }) object._configListeners();
        if constexpr (requires { object._afterConfig(); }) object._afterConfig();
    }
};

// Makes a long-lived object: constructs it, then runs its hooks where it has
// them: _configUI (children), _configListeners (registrations) and
// _afterConfig (the work that needs the children, such as texts, filters and
// first sizes; each override calls its base first, so it runs from the base
// toward the most-derived class). The hooks run once the object is owned, so
// they may register it weakly or hand it out.
template <class T, class... Args> std::shared_ptr<T> create(Args&&... args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    CreateAccess::run(*object);
    return object;
}
