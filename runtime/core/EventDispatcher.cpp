#include "runtime/core/EventDispatcher.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace rt {

namespace {

constexpr std::array<const char*, 4> kBroadcastTypes = {"enterFrame", "exitFrame", "frameConstructed", "render"};

// Per broadcast type, every dispatcher that registered, in registration order.
// Each entry carries the dispatcher's liveness token, so a released one is
// skipped and dropped; the weak pointer, where the dispatcher is shared,
// keeps it alive while it hears the event.
struct BroadcastEntry {
    EventDispatcher* raw;
    std::weak_ptr<EventDispatcher> weak;
    std::shared_ptr<bool> alive;
};
// Never destroyed: dispatchers with static lifetime unregister after the
// end of main(), when a static registry would already be gone.
std::map<std::string, std::vector<BroadcastEntry>>& broadcastRegistry() {
    static auto* registry = new std::map<std::string, std::vector<BroadcastEntry>>;
    return *registry;
}

// Every dispatcher holding weak registrations, with its liveness token.
struct WeakEntry {
    EventDispatcher* raw;
    std::shared_ptr<bool> alive;
};
// Never destroyed, as the broadcast registry.
std::vector<WeakEntry>& weakRegistry() {
    static auto* registry = new std::vector<WeakEntry>;
    return *registry;
}

} // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() { *alive_ = false; }

bool EventDispatcher::isBroadcastType(const std::string& type) {
    return std::any_of(kBroadcastTypes.begin(), kBroadcastTypes.end(), [&](const char* t) { return type == t; });
}

void EventDispatcher::addEventListener(const std::string& type, ListenerId id, Handler handler, ListenOptions opts) {
    auto l = std::make_shared<Listener>(Listener{std::move(id), std::move(handler), opts.capture, opts.priority, false, {}});
    addListener(type, std::move(l));
}

void EventDispatcher::addWeakEventListener(const std::string& type, ListenerId id, std::weak_ptr<const void> owner,
                                           Handler handler, ListenOptions opts) {
    auto l = std::make_shared<Listener>(
        Listener{std::move(id), std::move(handler), opts.capture, opts.priority, true, std::move(owner)});
    addListener(type, std::move(l));
    if (!inWeakRegistry_) {
        inWeakRegistry_ = true;
        weakRegistry().push_back({this, alive_});
    }
}

void EventDispatcher::addListener(const std::string& type, std::shared_ptr<Listener> listener) {
    pruneDead(type);
    auto& list = listeners_[type];
    for (auto& l : list)
        if (l->id == listener->id && l->capture == listener->capture) return;
    // Priority first (higher runs earlier), then registration order.
    auto pos = std::find_if(list.begin(), list.end(), [&](auto& l) { return l->priority < listener->priority; });
    list.insert(pos, std::move(listener));
    if (isBroadcastType(type)) registerBroadcast(type);
}

void EventDispatcher::removeEventListener(const std::string& type, const ListenerId& id, bool capture) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    auto& list = it->second;
    for (auto li = list.begin(); li != list.end(); ++li) {
        if ((*li)->id == id && (*li)->capture == capture) {
            (*li)->removed = true;
            list.erase(li);
            break;
        }
    }
    if (list.empty()) listeners_.erase(it);
}

void EventDispatcher::removeListenersOf(const void* owner) {
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        std::erase_if(it->second, [owner](auto& l) {
            if (l->id.owner != owner) return false;
            l->removed = true;
            return true;
        });
        it = it->second.empty() ? listeners_.erase(it) : std::next(it);
    }
}

void EventDispatcher::takeDead(ListenerList& list, ListenerList& dead) {
    std::erase_if(list, [&dead](auto& l) {
        if (!l->weak || !l->owner.expired()) return false;
        l->removed = true;
        dead.push_back(l);
        return true;
    });
}

void EventDispatcher::pruneDead(const std::string& type) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    ListenerList dead;
    takeDead(it->second, dead);
}

void EventDispatcher::releaseGoneWeakListeners() {
    ListenerList dead;
    std::erase_if(weakRegistry(), [&dead](const WeakEntry& e) {
        if (!*e.alive) return true;
        auto& lists = e.raw->listeners_;
        bool weakLeft = false;
        for (auto it = lists.begin(); it != lists.end();) {
            takeDead(it->second, dead);
            weakLeft = weakLeft || std::any_of(it->second.begin(), it->second.end(), [](auto& l) { return l->weak; });
            it = it->second.empty() ? lists.erase(it) : std::next(it);
        }
        if (!weakLeft) e.raw->inWeakRegistry_ = false;
        return !weakLeft;
    });
    // `dead` goes last, with the registry and the lists already whole.
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [](auto& l) { return !l->weak || !l->owner.expired(); });
}

bool EventDispatcher::willTrigger(const std::string& type) const {
    for (const EventDispatcher* d = this; d; d = d->eventParent())
        if (d->hasEventListener(type)) return true;
    return false;
}

void EventDispatcher::invoke(Event& event, bool capturePhase) {
    auto it = listeners_.find(event.type());
    if (it == listeners_.end()) return;
    // A snapshot: listeners added now wait for the next dispatch; removed ones
    // are flagged and skipped.
    ListenerList snapshot = it->second;
    event.currentTarget_ = this;
    for (auto& l : snapshot) {
        if (l->removed || l->capture != capturePhase) continue;
        if (l->weak && l->owner.expired()) {
            removeEventListener(event.type(), l->id, l->capture);
            continue;
        }
        l->handler(event);
        if (event.stoppedImmediate_) break;
    }
}

bool EventDispatcher::dispatchShared(std::shared_ptr<Event> event) {
    if (!event) return true;
    if (event->dispatched_) {
        event = event->clone();
    }
    event->resetDispatchState();
    event->dispatched_ = true;
    event->target_ = this;

    // Keep every object on the path alive for the whole dispatch: a listener
    // may remove or release any of them.
    std::vector<std::shared_ptr<EventDispatcher>> keep;
    std::vector<EventDispatcher*> ancestors;
    if (auto self = weak_from_this().lock()) keep.push_back(self);
    for (EventDispatcher* p = eventParent(); p; p = p->eventParent()) {
        ancestors.push_back(p);
        if (auto s = p->weak_from_this().lock()) keep.push_back(s);
    }

    event->phase_ = EventPhase::Capturing;
    for (auto it = ancestors.rbegin(); it != ancestors.rend() && !event->stopped_; ++it) (*it)->invoke(*event, true);

    if (!event->stopped_) {
        event->phase_ = EventPhase::AtTarget;
        invoke(*event, false);
    }

    if (event->bubbles_) {
        event->phase_ = EventPhase::Bubbling;
        for (auto* a : ancestors) {
            if (event->stopped_) break;
            a->invoke(*event, false);
        }
    }
    event->currentTarget_ = nullptr;
    event->phase_ = EventPhase::None;
    return !event->defaultPrevented_;
}

void EventDispatcher::registerBroadcast(const std::string& type) {
    if (std::find(broadcastTypes_.begin(), broadcastTypes_.end(), type) != broadcastTypes_.end()) return;
    broadcastTypes_.push_back(type);
    broadcastRegistry()[type].push_back({this, weak_from_this(), alive_});
}

void EventDispatcher::broadcast(const Event& event) {
    auto found = broadcastRegistry().find(event.type());
    if (found == broadcastRegistry().end()) return;
    // Snapshot: a listener may register or release dispatchers meanwhile.
    const std::vector<BroadcastEntry> entries = found->second;
    for (const auto& e : entries) {
        if (!*e.alive) continue;
        std::shared_ptr<EventDispatcher> hold = e.weak.lock();
        if (!hold) hold = e.raw->weak_from_this().lock();
        if (!e.raw->hasEventListener(event.type())) continue;
        // Frame and render events go to each listener alone: no capture on
        // its ancestors, no bubbling.
        auto copy = event.clone();
        copy->resetDispatchState();
        copy->dispatched_ = true;
        copy->bubbles_ = false;
        copy->target_ = e.raw;
        copy->phase_ = EventPhase::AtTarget;
        e.raw->invoke(*copy, false);
    }
    // Drop entries whose owners are gone or no longer listen.
    std::erase_if(broadcastRegistry()[event.type()], [&](const BroadcastEntry& e) {
        if (!*e.alive) return true;
        if (e.raw->hasEventListener(event.type())) return false;
        std::erase(e.raw->broadcastTypes_, event.type());
        return true;
    });
}

} // namespace rt
