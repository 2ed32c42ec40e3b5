#pragma once

#include "runtime/core/EventDispatcher.h"

#include <memory>
#include <string>
#include <vector>

namespace rt { class Stage; }

// Stage-wide events for code that holds nothing on the stage: every listener
// added here is a listener on the stage itself, so it hears pointer moves,
// releases and presses, key-ups, touches, frames and resizes wherever they
// happen, and events dispatched here are dispatched on the stage. The relay
// lives for the whole program run; whoever registers removes.
class globalEventDispatcher {
public:
    using Handler = rt::EventDispatcher::Handler;

    // One registration made through the relay and not yet removed.
    struct Registration {
        std::string type;
        const void* owner = nullptr;
        bool useCapture = false;
    };

    globalEventDispatcher() = delete;

    // Takes the stage (again at every start-up); none forgets it. The stage
    // is held weakly: it belongs to whoever made it.
    static void init(const std::shared_ptr<rt::Stage>& stage = nullptr);
    static std::shared_ptr<rt::Stage> stage();

    // Registered once per (type, listener, capture), as on the stage.
    static void addEventListener(const std::string& type, rt::ListenerId listener, Handler handler,
                                 bool useCapture = false, int priority = 0);
    // Dropped once `owner` is gone; never reaches a released owner.
    static void addWeakEventListener(const std::string& type, rt::ListenerId listener,
                                     std::weak_ptr<const void> owner, Handler handler, bool useCapture = false,
                                     int priority = 0);
    static void removeEventListener(const std::string& type, const rt::ListenerId& listener,
                                    bool useCapture = false);

    // Member-function forms: obj->method(E&) for events of class E.
    template <class T, class E>
    static void addEventListener(const std::string& type, T* obj, void (T::*method)(E&), bool useCapture = false,
                                 int priority = 0) {
        addEventListener(type, rt::ListenerId{obj, rt::memberKey(method)},
                         [obj, method](rt::Event& e) {
                             if (auto* typed = dynamic_cast<E*>(&e)) (obj->*method)(*typed);
                         },
                         useCapture, priority);
    }
    template <class T, class E>
    static void addWeakEventListener(const std::string& type, const std::shared_ptr<T>& obj,
                                     void (T::*method)(E&), bool useCapture = false, int priority = 0) {
        std::weak_ptr<T> weak = obj;
        addWeakEventListener(type, rt::ListenerId{obj.get(), rt::memberKey(method)}, weak,
                             [weak, method](rt::Event& e) {
                                 if (auto self = weak.lock())
                                     if (auto* typed = dynamic_cast<E*>(&e)) (self.get()->*method)(*typed);
                             },
                             useCapture, priority);
    }
    template <class T, class E>
    static void removeEventListener(const std::string& type, T* obj, void (T::*method)(E&),
                                    bool useCapture = false) {
        removeEventListener(type, rt::ListenerId{obj, rt::memberKey(method)}, useCapture);
    }

    // Synchronous, on the stage: false when a listener cancelled a
    // cancelable event. Typed event classes only, as on any dispatcher.
    template <rt::TypedEvent E> static bool dispatchEvent(std::shared_ptr<E> event) {
        return dispatchShared(std::move(event));
    }
    template <rt::TypedEvent E> static bool dispatchEvent(const E& event) { return dispatchShared(event.clone()); }

    // What the relay still holds, in registration order (weak ones whose
    // owner is gone are left out): an ended session must have left nothing.
    static std::vector<Registration> registrations();

private:
    static bool dispatchShared(std::shared_ptr<rt::Event> event);
};
