#pragma once

#include "runtime/core/Event.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

// Who a listener is: its owner and a key naming the handler. The key is the
// bytes of a member-function pointer or a name the owner chooses, so one owner
// can hold two handlers for one type on one target.
struct ListenerId {
    const void* owner = nullptr;
    std::string key;
    bool operator==(const ListenerId&) const = default;
};

template <class M> std::string memberKey(M method) {
    static_assert(std::is_member_function_pointer_v<M>);
    std::string key(sizeof(M) + 1, '\0');
    key[0] = '&';
    std::memcpy(key.data() + 1, &method, sizeof(M));
    return key;
}

struct ListenOptions {
    bool capture = false;
    int priority = 0;
};

class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    using Handler = std::function<void(Event&)>;

    EventDispatcher();
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Registers once per (type, id, capture); a second add with the same
    // triple keeps the first registration.
    void addEventListener(const std::string& type, ListenerId id, Handler handler, ListenOptions opts = {});
    // A weak registration: never reaches the owner once it is gone, and is
    // dropped, with what its handler captured, by the next frame.
    void addWeakEventListener(const std::string& type, ListenerId id, std::weak_ptr<const void> owner,
                              Handler handler, ListenOptions opts = {});
    void removeEventListener(const std::string& type, const ListenerId& id, bool capture = false);
    // Removes every registration of an owner on this dispatcher.
    void removeListenersOf(const void* owner);

    // Member-function forms: obj->handler(E&) for events of class E.
    template <class T, class E>
    void addEventListener(const std::string& type, T* obj, void (T::*method)(E&), ListenOptions opts = {}) {
        addEventListener(type, ListenerId{obj, memberKey(method)}, bind(obj, method), opts);
    }
    template <class T, class E>
    void addWeakEventListener(const std::string& type, const std::shared_ptr<T>& obj, void (T::*method)(E&),
                              ListenOptions opts = {}) {
        std::weak_ptr<T> weak = obj;
        addWeakEventListener(type, ListenerId{obj.get(), memberKey(method)}, weak,
                             [weak, method](Event& e) {
                                 if (auto self = weak.lock())
                                     if (auto* typed = dynamic_cast<E*>(&e)) (self.get()->*method)(*typed);
                             },
                             opts);
    }
    template <class T, class E>
    void removeEventListener(const std::string& type, T* obj, void (T::*method)(E&), bool capture = false) {
        removeEventListener(type, ListenerId{obj, memberKey(method)}, capture);
    }

    bool hasEventListener(const std::string& type) const;
    // True when this object or an ancestor listens for the type.
    bool willTrigger(const std::string& type) const;

    // Returns false when a listener cancelled the event. An event that is being
    // or has been dispatched is cloned first. Only typed event classes
    // compile: one that is not would reach no listener of its class.
    template <TypedEvent E> bool dispatchEvent(std::shared_ptr<E> event) { return dispatchShared(std::move(event)); }
    template <TypedEvent E> bool dispatchEvent(const E& event) { return dispatchShared(event.clone()); }

    // Sends an event to every dispatcher that listens for its type, in the
    // tree or not (frame and render events). Registration is automatic for
    // the broadcast types.
    static void broadcast(const Event& event);
    static bool isBroadcastType(const std::string& type);

    // Drops every weak registration whose owner is gone (the scheduler calls
    // it each frame), so handlers do not keep what they captured alive until
    // their type is next dispatched.
    static void releaseGoneWeakListeners();

    // The next object up for capture and bubbling (display objects: the parent).
    virtual EventDispatcher* eventParent() const { return nullptr; }

private:
    struct Listener {
        ListenerId id;
        Handler handler;
        bool capture;
        int priority;
        bool weak;
        std::weak_ptr<const void> owner;
        bool removed = false;
    };
    using ListenerList = std::vector<std::shared_ptr<Listener>>;

    template <class T, class E> static Handler bind(T* obj, void (T::*method)(E&)) {
        return [obj, method](Event& e) {
            if (auto* typed = dynamic_cast<E*>(&e)) (obj->*method)(*typed);
        };
    }

    bool dispatchShared(std::shared_ptr<Event> event);
    void addListener(const std::string& type, std::shared_ptr<Listener> listener);
    void invoke(Event& event, bool capturePhase);
    void pruneDead(const std::string& type);
    // Moves the weak listeners whose owner is gone from list to dead; the
    // caller destroys them once nothing iterates the lists any more, since
    // whatever a handler captured may run code when it goes.
    static void takeDead(ListenerList& list, ListenerList& dead);
    void registerBroadcast(const std::string& type);

    std::map<std::string, ListenerList> listeners_;
    // Cleared by the destructor, so the broadcast registry can tell a released
    // dispatcher without searching for it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Broadcast types this dispatcher is registered for.
    std::vector<std::string> broadcastTypes_;
    // Listed for releaseGoneWeakListeners while a weak registration is held.
    bool inWeakRegistry_ = false;
};

} // namespace rt
