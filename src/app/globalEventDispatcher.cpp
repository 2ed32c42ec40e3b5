/*
 * Forwards listener and event calls to one weakly held stage and mirrors the registrations in a
 * list of its own. init must supply a stage first, since adding or dispatching without a living
 * one throws, while removing and listing do not. The mirror serves reporting only: events reach
 * handlers through the stage, not through the entries.
 */
#include "app/globalEventDispatcher.h"

#include "framework/core/ProgrammingError.h"
#include "runtime/display/Stage.h"

#include <algorithm>

namespace {

struct Entry {
    std::string type;
    rt::ListenerId id;
    bool capture = false;
    bool weak = false;
    std::weak_ptr<const void> owner;

    // Tests the weak flag first because a strong entry has an empty owner, which expired() would
    // report as gone.
    bool dead() const { return weak && owner.expired(); }
    bool same(const std::string& t, const rt::ListenerId& i, bool c) const {
        return type == t && id == i && capture == c;
    }
};

struct Relay {
    std::weak_ptr<rt::Stage> stage;
    // Mirrors what was registered on the stage through the relay, so an
    // ended session can be checked for what it left behind.
    std::vector<Entry> entries;
};

Relay& relay() {
    static Relay instance;
    return instance;
}

std::shared_ptr<rt::Stage> requireStage() {
    auto stage = relay().stage.lock();
    if (!stage) throw ProgrammingError("globalEventDispatcher used without a stage");
    return stage;
}

// Keeps one entry per (type, listener, capture), as the stage does.
void remember(Entry entry) {
    auto& entries = relay().entries;
    // Dead entries go before the search: a new object may get the address of a released one, and
    // the old entry would then match it and keep the new registration out of the list.
    std::erase_if(entries, [](const Entry& e) { return e.dead(); });
    for (const Entry& e : entries)
        if (e.same(entry.type, entry.id, entry.capture)) return;
    entries.push_back(std::move(entry));
}

} // namespace

void globalEventDispatcher::init(const std::shared_ptr<rt::Stage>& stage) {
    // Passing the stage already held keeps the entries, so init may be repeated.
    Relay& r = relay();
    // Registrations belong to the stage they were made on.
    if (r.stage.lock() != stage) r.entries.clear();
    r.stage = stage;
}

std::shared_ptr<rt::Stage> globalEventDispatcher::stage() { return relay().stage.lock(); }

void globalEventDispatcher::addEventListener(const std::string& type, rt::ListenerId listener, Handler handler,
                                             bool useCapture, int priority) {
    // Throws before anything is remembered, so a call without a stage leaves no entry.
    auto stage = requireStage();
    remember(Entry{type, listener, useCapture, false, {}});
    stage->addEventListener(type, std::move(listener), std::move(handler), rt::ListenOptions{useCapture, priority});
}

void globalEventDispatcher::addWeakEventListener(const std::string& type, rt::ListenerId listener,
                                                 std::weak_ptr<const void> owner, Handler handler, bool useCapture,
                                                 int priority) {
    auto stage = requireStage();
    // Copies the id and the owner, since the next statement moves from both.
    remember(Entry{type, listener, useCapture, true, owner});
    stage->addWeakEventListener(type, std::move(listener), std::move(owner), std::move(handler),
                                rt::ListenOptions{useCapture, priority});
}

void globalEventDispatcher::removeEventListener(const std::string& type, const rt::ListenerId& listener,
                                                bool useCapture) {
    std::erase_if(relay().entries, [&](const Entry& e) { return e.same(type, listener, useCapture); });
    // A stage already gone took its listeners with it.
    if (auto stage = relay().stage.lock()) stage->removeEventListener(type, listener, useCapture);
}

bool globalEventDispatcher::dispatchShared(std::shared_ptr<rt::Event> event) {
    return requireStage()->dispatchEvent(std::move(event));
}

std::vector<globalEventDispatcher::Registration> globalEventDispatcher::registrations() {
    std::vector<Registration> out;
    // Entries outlive a destroyed stage until init brings a new one, so they are not reported
    // here.
    if (relay().stage.expired()) return out;
    for (const Entry& e : relay().entries)
        if (!e.dead()) out.push_back({e.type, e.id.owner, e.capture});
    return out;
}
