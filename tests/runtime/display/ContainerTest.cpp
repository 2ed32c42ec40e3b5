/*
 * Checks how a display container keeps its children and what it tells them when they come and go.
 * Sprites with short names make the child order readable as a string, and a log in the fixture
 * collects the events in the order they arrive. The first tests deal with order, reparenting and
 * refused operations, the next with events on joining and leaving a stage. The last two make sure
 * that a destroyed parent leaves no pointer behind and that just the changes on a stage ask for
 * painting.
 */
#include "DisplayFixture.h"

#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"

#include <string>
#include <vector>

namespace rt::test {
namespace {

class ContainerTest : public DisplayFixture {
protected:
    // Shared by the listeners a test registers, so its order is the order of the calls across
    // different objects.
    std::vector<std::string> log;

    // Records "<label>:<type>" for each event of the type reaching obj.
    void record(DisplayObject& obj, const std::string& type, const std::string& label) {
        // The label is part of the listener's key, so several labels can sit on one object. The
        // listener is not a capture one: on a parent it hears a child's event when that event
        // bubbles.
        obj.addEventListener(type, ListenerId{&obj, "record." + label}, [this, label](Event& e) {
            log.push_back(label + ":" + e.type());
        });
    }

    std::shared_ptr<Sprite> named(const std::string& name) {
        auto s = std::make_shared<Sprite>();
        s->setName(name);
        return s;
    }

    // Joins the names from index 0 upwards, so the last letter is the child on top. One-letter
    // names keep the result unambiguous.
    static std::string order(const DisplayObjectContainer& c) {
        std::string out;
        for (auto& child : c.children()) out += child->name();
        return out;
    }
};

// A single sequence in which each step starts from the order the previous one left, so inserting a
// step changes the strings after it.
TEST_F(ContainerTest, OrderOperations) {
    auto parent = named("p");
    auto a = named("a"), b = named("b"), c = named("c");
    parent->addChild(a);
    parent->addChild(b);
    parent->addChild(c);
    EXPECT_EQ(order(*parent), "abc");

    parent->addChild(a); // already a child: raised
    EXPECT_EQ(order(*parent), "bca");
    EXPECT_EQ(parent->numChildren(), 3);

    parent->addChildAt(named("d"), 0);
    EXPECT_EQ(order(*parent), "dbca");
    // The child is already in the list, so it is moved and not added twice: "dbca" becomes "cdba".
    parent->addChildAt(c, 0);
    EXPECT_EQ(order(*parent), "cdba");

    parent->swapChildren(c, a);
    EXPECT_EQ(order(*parent), "adbc");
    parent->swapChildrenAt(1, 2);
    EXPECT_EQ(order(*parent), "abdc");
    // The index is the final position: taking a out of "abdc" and placing it at 3 gives "bdca".
    parent->setChildIndex(a, 3);
    EXPECT_EQ(order(*parent), "bdca");

    EXPECT_EQ(parent->getChildIndex(c.get()), 2);
    EXPECT_EQ(parent->getChildAt(0), b);
    // An index past the end gives null, as does the unknown name below.
    EXPECT_EQ(parent->getChildAt(9), nullptr);
    EXPECT_EQ(parent->getChildByName("d")->name(), "d");
    EXPECT_EQ(parent->getChildByName("zz"), nullptr);

    // Takes d out of "bdca"; removing a next leaves "bc", the start for removeChildren().
    EXPECT_EQ(parent->removeChildAt(1)->name(), "d");
    EXPECT_EQ(parent->removeChild(a), a);
    EXPECT_EQ(order(*parent), "bc");
    EXPECT_EQ(a->parent(), nullptr);
    parent->removeChildren();
    EXPECT_EQ(parent->numChildren(), 0);
}

TEST_F(ContainerTest, ReparentMovesTheChild) {
    auto first = named("first"), second = named("second"), child = named("x");
    first->addChild(child);
    // Registered after the child was added to the first parent, so that earlier event is not in
    // the log.
    record(*first, DisplayEvents::REMOVED, "first");
    record(*second, DisplayEvents::ADDED, "second");
    second->addChild(child);
    EXPECT_EQ(child->parent(), second.get());
    EXPECT_EQ(first->numChildren(), 0);
    // The child has to leave its old parent before it is added to the new one, and the old parent
    // must still be linked when "removed" is sent, or the event could not bubble to it.
    EXPECT_EQ(second->numChildren(), 1);
    // Both bubble from the child to its parent of the moment.
    EXPECT_EQ(log, (std::vector<std::string>{"first:removed", "second:added"}));
}

// An object counts as contained in itself. The search covers descendants at any depth but not
// ancestors, and null gives false.
TEST_F(ContainerTest, Contains) {
    auto top = named("t"), mid = named("m"), leaf = named("l"), other = named("o");
    top->addChild(mid);
    mid->addChild(leaf);
    EXPECT_TRUE(top->contains(top.get()));
    EXPECT_TRUE(top->contains(leaf.get()));
    EXPECT_FALSE(mid->contains(top.get()));
    EXPECT_FALSE(top->contains(other.get()));
    EXPECT_FALSE(top->contains(nullptr));
}

TEST_F(ContainerTest, CannotAddItselfOrAnAncestor) {
    auto top = named("t"), mid = named("m");
    top->addChild(mid);
    // Adding top here would close a loop of parents. In a debug build the call has to end the
    // process, which the macro runs as a separate child; in a release build it is simply executed
    // and must leave top without a parent.
    EXPECT_DEBUG_DEATH(mid->addChild(top), "");
    EXPECT_EQ(top->parent(), nullptr);
}

TEST_F(ContainerTest, RemovingANonChildAssertsInDebugOnly) {
    auto parent = named("p"), stranger = named("s");
    // The message is matched in debug builds. In a release build the block runs normally, so the
    // null result inside it is what gets checked.
    EXPECT_DEBUG_DEATH(
        {
            auto result = parent->removeChild(stranger);
            EXPECT_EQ(result, nullptr);
        },
        "not a child");
    EXPECT_EQ(parent->numChildren(), 0);
}

TEST_F(ContainerTest, StageEventsReachTheWholeSubtree) {
    auto stage = makeStage();
    auto branch = named("branch"), leaf = named("leaf");
    // Joined while still off the stage, so one addChild() on the stage has to notify both, the
    // parent ahead of its child. Removal keeps the same order.
    branch->addChild(leaf);
    record(*branch, DisplayEvents::ADDED_TO_STAGE, "branch");
    record(*leaf, DisplayEvents::ADDED_TO_STAGE, "leaf");
    record(*branch, DisplayEvents::REMOVED_FROM_STAGE, "branch");
    record(*leaf, DisplayEvents::REMOVED_FROM_STAGE, "leaf");

    stage->addChild(branch);
    EXPECT_EQ(log, (std::vector<std::string>{"branch:addedToStage", "leaf:addedToStage"}));
    EXPECT_EQ(leaf->stage(), stage.get());

    log.clear();
    stage->removeChild(branch);
    EXPECT_EQ(log, (std::vector<std::string>{"branch:removedFromStage", "leaf:removedFromStage"}));
    EXPECT_EQ(leaf->stage(), nullptr);
    EXPECT_EQ(branch->stage(), nullptr);
}

// Joining a parent that is not on a stage sends "added" but no "addedToStage".
TEST_F(ContainerTest, OffStageAddsAnnounceNoStage) {
    auto loose = named("loose"), leaf = named("leaf");
    record(*leaf, DisplayEvents::ADDED_TO_STAGE, "leaf");
    record(*leaf, DisplayEvents::ADDED, "leaf");
    loose->addChild(leaf);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:added"}));
    EXPECT_EQ(leaf->stage(), nullptr);
}

TEST_F(ContainerTest, MovingWithinTheStageLeavesAndJoinsAgain) {
    auto stage = makeStage();
    auto a = named("a"), b = named("b"), leaf = named("leaf");
    stage->addChild(a);
    stage->addChild(b);
    a->addChild(leaf);
    // The listeners come after the leaf first reached the stage, so the log holds just the move.
    // Going from a to b counts as leaving and joining, even though the stage is the same.
    record(*leaf, DisplayEvents::REMOVED_FROM_STAGE, "leaf");
    record(*leaf, DisplayEvents::ADDED_TO_STAGE, "leaf");
    b->addChild(leaf);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:removedFromStage", "leaf:addedToStage"}));
    EXPECT_EQ(leaf->stage(), stage.get());
}

TEST_F(ContainerTest, RemovalIsAnnouncedWhileStillInPlace) {
    auto stage = makeStage();
    auto child = named("c");
    stage->addChild(child);
    // Both start as null, so the checks would also fail if the event never came.
    DisplayObjectContainer* parentSeen = nullptr;
    Stage* stageSeen = nullptr;
    // During the event the child must still have its parent and stage, so that a listener can
    // clean up with their help.
    child->addEventListener(DisplayEvents::REMOVED_FROM_STAGE, ListenerId{this, "seen"}, [&](Event&) {
        parentSeen = child->parent();
        stageSeen = child->stage();
    });
    stage->removeChild(child);
    EXPECT_EQ(parentSeen, stage.get());
    EXPECT_EQ(stageSeen, stage.get());
}

TEST_F(ContainerTest, EventsBubbleThroughParents) {
    auto top = named("t"), leaf = named("l");
    top->addChild(leaf);
    record(*top, "ping", "top");
    // The parent hears the bubbling event alone; the second dispatch differs in that flag and adds
    // no entry.
    leaf->dispatchEvent(Event("ping", true));
    leaf->dispatchEvent(Event("ping", false));
    EXPECT_EQ(log, (std::vector<std::string>{"top:ping"}));
}

TEST_F(ContainerTest, ADeadParentLeavesNoDanglingPointers) {
    auto stage = makeStage();
    auto child = named("c");
    {
        auto parent = named("p");
        stage->addChild(parent);
        parent->addChild(child);
        // After this the local variable is the last owner, so the parent dies at the end of the
        // block while the test still holds the child. The child's links must be cleared by then.
        stage->removeChild(parent);
    }
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->stage(), nullptr);

    auto survivor = named("s");
    {
        // Here the stage is destroyed with its child still attached and no removeChild() before
        // it, so its destruction has to cut the links.
        auto temporary = std::make_shared<Stage>();
        temporary->addChild(survivor);
    }
    EXPECT_EQ(survivor->parent(), nullptr);
    EXPECT_EQ(survivor->stage(), nullptr);
}

TEST_F(ContainerTest, ChangesMarkTheStageForPainting) {
    auto stage = makeStage();
    auto shape = std::make_shared<Shape>();
    stage->addChild(shape);
    // Adding the shape marks the stage already; each step below clears the mark first so that it
    // tests one change.
    stage->clearChanged();
    shape->setX(3);
    EXPECT_TRUE(stage->needsPaint());
    stage->clearChanged();
    shape->setX(3);
    EXPECT_FALSE(stage->needsPaint()) << "an unchanged value is no change";
    // Starting a fill is enough to ask for painting, before any shape has been drawn.
    shape->graphics().beginFill(0xFF0000);
    EXPECT_TRUE(stage->needsPaint());
    stage->clearChanged();
    stage->removeChild(shape);
    EXPECT_TRUE(stage->needsPaint());
    stage->clearChanged();
    // The value does change, but the shape has no stage any more, so the mark must stay clear.
    shape->setY(8);
    EXPECT_FALSE(stage->needsPaint()) << "off the stage";
}

} // namespace
} // namespace rt::test
