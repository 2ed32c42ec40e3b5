#pragma once

#include <any>
#include <concepts>
#include <memory>
#include <string>

namespace rt {

class EventDispatcher;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

// A dispatched message. Only events made bubbling travel up the tree; every
// other event stays at its target. Derived events override clone() (use
// EventOf<>) so a re-dispatch gets a fresh copy with its payload.
class Event {
public:
    explicit Event(std::string type, bool bubbles = false, bool cancelable = false);
    virtual ~Event() = default;

    // The class clone() copies as; EventOf<> sets it for each event class.
    using ClonedAs = Event;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    EventPhase phase() const { return phase_; }

    void preventDefault() { if (cancelable_) defaultPrevented_ = true; }
    bool isDefaultPrevented() const { return defaultPrevented_; }
    void stopPropagation() { stopped_ = true; }
    void stopImmediatePropagation() { stopped_ = stoppedImmediate_ = true; }
    bool propagationStopped() const { return stopped_; }
    bool immediatePropagationStopped() const { return stoppedImmediate_; }

    // A free payload for events that need no class of their own.
    std::any data;

    virtual std::shared_ptr<Event> clone() const { return std::make_shared<Event>(*this); }

    template <class T> T* as() { return dynamic_cast<T*>(this); }
    template <class T> const T* as() const { return dynamic_cast<const T*>(this); }

private:
    friend class EventDispatcher;
    void resetDispatchState();

    std::string type_;
    bool bubbles_;
    bool cancelable_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    EventPhase phase_ = EventPhase::None;
    bool defaultPrevented_ = false;
    bool stopped_ = false;
    bool stoppedImmediate_ = false;
    bool dispatched_ = false;
};

// Gives a derived event its clone(): class MyEvent : public rt::EventOf<MyEvent> {...}
template <class Derived, class Base = Event>
class EventOf : public Base {
public:
    using Base::Base;
    using ClonedAs = Derived;
    std::shared_ptr<Event> clone() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
};

// An event class that clones as itself: Event, or one made with EventOf<>.
// Any other would lose its class and payload on its way to the listeners.
template <class E>
concept TypedEvent = std::derived_from<E, Event> && std::same_as<typename E::ClonedAs, E>;

} // namespace rt
