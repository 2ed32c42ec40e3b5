/*
 * Exercises event dispatch through small chains of dispatchers, from listener registration to the
 * result the sender gets back. Node supplies the parent link that a dispatch follows, and Log
 * turns the handler calls into one string, so order and phase are compared together. Later tests
 * cover listener identity, priority, changes made during a dispatch, weak owners and broadcasts
 * that need no tree. Dispatchers are local to a test, but the Scheduler is one shared instance, so
 * the test that runs a frame resets it first.
 */
#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rt;

namespace {

// A dispatcher with a parent, standing in for a display object.
class Node : public EventDispatcher {
public:
    // The parent is kept as a plain pointer and not owned, so it has to outlive the child. The
    // tests declare parents first, and locals are destroyed in reverse order.
    explicit Node(std::string n, Node* parent = nullptr) : name(std::move(n)), parent_(parent) {}
    // The dispatcher climbs through this link to find the ancestors for the capture and bubble
    // phases; null ends the path.
    EventDispatcher* eventParent() const override { return parent_; }
    std::string name;

private:
    Node* parent_;
};

struct Log {
    std::vector<std::string> lines;
    EventDispatcher::Handler record(const std::string& who) {
        // The label is captured by copy because the handler runs long after record() has returned.
        // The Log itself is captured by pointer and must still exist at each dispatch.
        return [this, who](Event& e) {
            // Indexed by the numeric value of the phase, so the order here has to match the enum:
            // 1 gives "capture", 2 "target", 3 "bubble". Reordering the enum would mislabel the
            // lines without a compile error.
            static const char* phases[] = {"none", "capture", "target", "bubble"};
            lines.push_back(who + ":" + phases[static_cast<int>(e.phase())]);
        };
    }
    std::string joined() const {
        std::string s;
        // The separator is left out while the result is still empty, so "a" and "b" join to "a b"
        // with no leading blank.
        for (auto& l : lines) s += (s.empty() ? "" : " ") + l;
        return s;
    }
};

// Deriving through EventOf with its own class is what lets clone() keep the value and
// as<PayloadEvent>() find it again. The two flags make it bubbling and cancelable.
class PayloadEvent : public EventOf<PayloadEvent> {
public:
    PayloadEvent(std::string type, int v) : EventOf(std::move(type), true, true), value(v) {}
    int value;
};

// Two methods of the same signature on one object, so that a test can tell whether listeners are
// told apart by method as well as by owner.
struct Owner {
    int a = 0, b = 0;
    void onA(Event&) { ++a; }
    void onB(Event&) { ++b; }
};

} // namespace

// Each node gets a capture and an ordinary listener, six in total. A bubbling event makes five
// entries, since the leaf's capture listener stays silent; a plain one makes three, because the
// capture phase still runs and just the way back up is dropped.
TEST(EventDispatcher, PhasesForBubblingAndPlainEvents) {
    struct Case {
        bool bubbles;
        std::string expected;
    } cases[] = {
        {true, "root:capture mid:capture leaf:target mid:bubble root:bubble"},
        {false, "root:capture mid:capture leaf:target"},
    };
    for (auto& c : cases) {
        Node root("root"), mid("mid", &root), leaf("leaf", &mid);
        Log log;
        int k = 0;
        for (Node* n : {&root, &mid, &leaf}) {
            n->addEventListener("x", {n, "cap" + std::to_string(k)}, log.record(n->name), {.capture = true});
            n->addEventListener("x", {n, "bub" + std::to_string(k)}, log.record(n->name));
            ++k;
        }
        // Capture listeners run on the ancestors only, never at the target.
        leaf.dispatchEvent(Event("x", c.bubbles));
        EXPECT_EQ(log.joined(), c.expected) << "bubbles=" << c.bubbles;
    }
}

TEST(EventDispatcher, StopPropagationFinishesCurrentNodeImmediateDoesNot) {
    for (bool immediate : {false, true}) {
        Node root("root"), leaf("leaf", &root);
        Log log;
        leaf.addEventListener("x", {&leaf, "1"}, [&](Event& e) {
            log.lines.push_back("leaf1");
            // Exactly one of the two calls runs. Both keep the event from the root, but the
            // immediate one also skips the remaining listener on the leaf.
            immediate ? e.stopImmediatePropagation() : e.stopPropagation();
        });
        leaf.addEventListener("x", {&leaf, "2"}, [&](Event&) { log.lines.push_back("leaf2"); });
        root.addEventListener("x", {&root, "1"}, [&](Event&) { log.lines.push_back("root"); });
        // The event has to bubble, or the root would stay silent even without a stop and the test
        // would prove nothing about it.
        leaf.dispatchEvent(Event("x", true));
        EXPECT_EQ(log.joined(), immediate ? "leaf1" : "leaf1 leaf2");
    }
}

// The result of dispatchEvent is false when the default was prevented. The same listener calls
// preventDefault() both times; the third constructor argument decides whether that has an effect.
TEST(EventDispatcher, CancelReturnsFalseOnlyForCancelableEvents) {
    Node n("n");
    n.addEventListener("x", {&n, "p"}, [](Event& e) { e.preventDefault(); });
    EXPECT_FALSE(n.dispatchEvent(Event("x", false, true)));
    EXPECT_TRUE(n.dispatchEvent(Event("x", false, false)));
}

// One event makes two trips to b: first as a clone sent from inside a's handler, then as the
// finished original. The flags set at a must not show in either, while the payload 42 must arrive
// in both.
TEST(EventDispatcher, RedispatchClonesWithFreshStateAndPayload) {
    Node a("a"), b("b");
    std::vector<EventDispatcher*> targets;
    std::vector<int> values;
    std::shared_ptr<Event> seenAtA;
    a.addEventListener("p", {&a, "h"}, [&](Event& e) {
        seenAtA = e.clone();
        e.stopPropagation();
        e.preventDefault();
        // Re-dispatching the event being dispatched sends a clone.
        b.dispatchEvent(e.clone());
    });
    b.addEventListener("p", {&b, "h"}, [&](Event& e) {
        targets.push_back(e.target());
        values.push_back(e.as<PayloadEvent>()->value);
        EXPECT_FALSE(e.isDefaultPrevented());
        EXPECT_FALSE(e.propagationStopped());
    });
    auto ev = std::make_shared<PayloadEvent>("p", 42);
    EXPECT_FALSE(a.dispatchEvent(ev));
    // The original, already dispatched, goes out again as a clone.
    EXPECT_TRUE(b.dispatchEvent(ev));
    // The target is still a although b was the last to be sent the event, which shows that the
    // second dispatch worked on a copy.
    EXPECT_EQ(ev->target(), &a);
    // An assertion that ends the test, because the next lines index into the vector.
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], &b);
    EXPECT_EQ(targets[1], &b);
    EXPECT_EQ(values, (std::vector<int>{42, 42}));
}

TEST(EventDispatcher, IdentityIsOwnerAndHandlerKey) {
    Node n("n");
    Owner o;
    n.addEventListener("x", &o, &Owner::onA);
    n.addEventListener("x", &o, &Owner::onB);
    n.addEventListener("x", &o, &Owner::onA); // same triple: registered once
    // The capture entry is separate, yet it cannot raise the count here: n is the target, and
    // capture listeners do not run at the target.
    n.addEventListener("x", &o, &Owner::onA, {.capture = true}); // other phase: its own entry
    n.dispatchEvent(Event("x"));
    EXPECT_EQ(o.a, 1);
    EXPECT_EQ(o.b, 1);
    // Without options this names the non-capture entry. The count of onA stays at 1 on the next
    // dispatch while onB goes on to 2.
    n.removeEventListener("x", &o, &Owner::onA);
    n.dispatchEvent(Event("x"));
    EXPECT_EQ(o.a, 1);
    EXPECT_EQ(o.b, 2);
    // Removal by owner needs neither type nor method, and must take the capture entry along with
    // onB for the check below to hold.
    n.removeListenersOf(&o);
    EXPECT_FALSE(n.hasEventListener("x"));
}

// Higher priority runs first, and equal priorities keep the order of registration: b and d at 5,
// then a and c at the default.
TEST(EventDispatcher, PriorityThenRegistrationOrder) {
    Node n("n");
    Log log;
    n.addEventListener("x", {&n, "a"}, log.record("a"));
    n.addEventListener("x", {&n, "b"}, log.record("b"), {.priority = 5});
    n.addEventListener("x", {&n, "c"}, log.record("c"));
    n.addEventListener("x", {&n, "d"}, log.record("d"), {.priority = 5});
    n.dispatchEvent(Event("x"));
    EXPECT_EQ(log.joined(), "b:target d:target a:target c:target");
}

// A listener removed during a dispatch is skipped at once, while one added waits for the next
// dispatch. In the second round "first" adds "added" again, but the identity is the same, so it
// still runs once.
TEST(EventDispatcher, ListenersChangingDuringDispatch) {
    Node n("n");
    Log log;
    n.addEventListener("x", {&n, "first"}, [&](Event&) {
        log.lines.push_back("first");
        n.addEventListener("x", {&n, "added"}, [&](Event&) { log.lines.push_back("added"); });
        n.removeEventListener("x", {&n, "second"});
    });
    n.addEventListener("x", {&n, "second"}, [&](Event&) { log.lines.push_back("second"); });
    n.dispatchEvent(Event("x"));
    EXPECT_EQ(log.joined(), "first");
    log.lines.clear();
    n.dispatchEvent(Event("x"));
    EXPECT_EQ(log.joined(), "first added");
}

TEST(EventDispatcher, WeakListenerNeverReachesReleasedOwner) {
    Node n("n");
    auto owner = std::make_shared<Owner>();
    auto other = std::make_shared<Owner>();
    n.addWeakEventListener("x", owner, &Owner::onA);
    // The listener does not keep its owner alive. The variable here holds the sole strong
    // reference, so resetting it in the handler below destroys the object in the middle of the
    // dispatch.
    n.addWeakEventListener("x", other, &Owner::onA);
    // The first listener releases the second's owner before its turn.
    n.addEventListener("x", {&n, "killer"}, [&](Event&) { other.reset(); }, {.priority = 10});
    n.dispatchEvent(Event("x"));
    EXPECT_EQ(owner->a, 1);
    owner.reset();
    n.removeEventListener("x", {&n, "killer"});
    // With the killer removed, two entries of dead owners are what could be left, and they must
    // not count as listeners.
    EXPECT_FALSE(n.hasEventListener("x"));
    n.dispatchEvent(Event("x")); // nothing to reach, nothing crashes
}

TEST(EventDispatcher, AWeakListenerWhoseOwnerIsGoneLetsGoOfItsHandlerByTheNextFrame) {
    Scheduler::instance().resetManual();
    auto n = std::make_shared<Node>("n");
    auto owner = std::make_shared<Owner>();
    auto stays = std::make_shared<Owner>();
    std::vector<std::weak_ptr<int>> captured;
    // Types nobody dispatches again, a frame type among them.
    for (const std::string type : {"x", "y", "enterFrame"}) {
        // The local reference ends with the loop pass, so the copy inside the handler is the last
        // one. The weak pointer in captured then expires exactly when that handler is destroyed.
        auto bulk = std::make_shared<int>(0);
        captured.push_back(bulk);
        n->addWeakEventListener(type, {owner.get(), type}, owner, [bulk](Event&) { ++*bulk; });
    }
    // Shares type "x" with an entry whose owner dies, so the cleanup has to drop single entries
    // and not the whole list of a type.
    n->addWeakEventListener("x", stays, &Owner::onA);
    owner.reset();
    for (auto& c : captured) EXPECT_FALSE(c.expired()) << "held until the frame";
    Scheduler::instance().runFrame();
    for (auto& c : captured) EXPECT_TRUE(c.expired()) << "what the handler captured is let go";
    EXPECT_FALSE(n->hasEventListener("y"));
    n->dispatchEvent(Event("x"));
    EXPECT_EQ(stays->a, 1) << "a listener whose owner lives stays";
}

TEST(EventDispatcher, BroadcastReachesListenersInOrOutOfATree) {
    auto a = std::make_shared<Node>("a");
    auto b = std::make_shared<Node>("b");
    int hits = 0;
    a->addEventListener("enterFrame", {a.get(), "f"}, [&](Event&) { ++hits; });
    b->addEventListener("enterFrame", {b.get(), "f"}, [&](Event&) { ++hits; });
    EventDispatcher::broadcast(Event("enterFrame"));
    EXPECT_EQ(hits, 2);
    // The node goes away with its listener still registered; the next broadcast must no longer
    // find it.
    b.reset();
    a->removeEventListener("enterFrame", {a.get(), "f"});
    EventDispatcher::broadcast(Event("enterFrame"));
    EXPECT_EQ(hits, 2);
}

// A broadcast goes straight to the listeners of each dispatcher. The same tree under dispatchEvent
// would run the parent's capture listener on the way to the child.
TEST(EventDispatcher, BroadcastSkipsTheCapturePhaseOfAncestors) {
    auto parent = std::make_shared<Node>("parent");
    auto child = std::make_shared<Node>("child", parent.get());
    int captured = 0, atChild = 0;
    parent->addEventListener("render", {parent.get(), "c"}, [&](Event&) { ++captured; }, {.capture = true});
    child->addEventListener("render", {child.get(), "r"}, [&](Event&) { ++atChild; });
    EventDispatcher::broadcast(Event("render"));
    EXPECT_EQ(atChild, 1);
    EXPECT_EQ(captured, 0);
}
