/*
 * Checks the count of mask links that cross out of a subtree, by running small text scripts and
 * comparing maskLinksOut() with a slow recount after each step. Sprites are made when a script
 * first names them; a map holds them strongly, and a second list of weak pointers lets the recount
 * find those that outlive the script's own hold. Fixed scripts cover chosen tree shapes, and a
 * seeded one mixes the same steps at random. The last test looks at version numbers instead, to
 * see which objects a move marks as changed.
 */
#include "DisplayFixture.h"

#include "runtime/display/Sprite.h"

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace rt::test {
namespace {

// Every object's count of mask links leaving its subtree, checked against a
// count from scratch after every step of a script.
class MaskLinkTest : public DisplayFixture {
protected:
    // The script's own hold on its sprites. Erasing an entry frees the sprite unless the tree or a
    // mask link still owns it.
    std::map<std::string, std::shared_ptr<Sprite>> held;
    // Weak, so that watching a sprite does not keep it alive. A sprite dropped from held but still
    // owned elsewhere goes on being checked.
    std::vector<std::weak_ptr<Sprite>> all;

    // Makes the sprite on first use. A name used again after "drop" gets a new sprite, while the
    // old one may live on in a tree under the same name.
    Sprite& node(const std::string& name) {
        auto& n = held[name];
        if (!n) {
            n = std::make_shared<Sprite>();
            n->setName(name);
            all.push_back(n);
        }
        return *n;
    }

    // Walks up the parents from o. An object counts as within itself, and a null o gives false.
    static bool within(const DisplayObject* o, const DisplayObject* top) {
        for (; o; o = o->parent())
            if (o == top) return true;
        return false;
    }

    // "add P C", "remove C", "mask A M", "unmask A", "drop N" (the script's
    // own hold on N goes; the tree or a masked object may keep it alive).
    void run(const std::string& step) {
        // Steps with one name leave b empty, so b may be read only by "add" and "mask".
        std::istringstream in(step);
        std::string op, a, b;
        in >> op >> a >> b;
        if (op == "add") node(a).addChild(node(b).self());
        else if (op == "remove") {
            // Removing a sprite that has no parent does nothing, so random scripts may ask for it
            // at any time.
            if (auto* p = node(a).parent()) p->removeChild(&node(a));
        } else if (op == "mask") node(a).setMask(node(b).self());
        else if (op == "unmask") node(a).setMask(nullptr);
        else if (op == "drop") held.erase(a);
        else FAIL() << "unknown step " << step;
    }

    // Names of the objects whose count differs from the one from scratch.
    std::string wrongCounts() const {
        // Strong pointers taken for the whole check, so nothing found alive can be freed while the
        // links are followed.
        std::vector<std::shared_ptr<Sprite>> alive;
        for (const auto& weak : all)
            if (auto n = weak.lock()) alive.push_back(n);
        std::string wrong;
        for (const auto& n : alive) {
            // A link counts for n when just one of its ends lies in n's subtree. With x under a
            // and its mask m under b, both below r, the recount gives 1 for x, a, m and b, and 0
            // for r.
            int expected = 0;
            for (const auto& e : alive) {
                if (!within(e.get(), n.get())) continue;
                // The mask must point back at e. After another object takes the mask over, a link
                // still remembered on the old side is not counted.
                if (e->mask() && e->mask()->maskedObject() == e.get() && !within(e->mask().get(), n.get())) ++expected;
                // The same link seen from the mask's end, for a subtree that holds the mask but
                // not what it clips.
                if (e->maskedObject() && !within(e->maskedObject(), n.get())) ++expected;
            }
            if (n->maskLinksOut() != expected)
                wrong += n->name() + "=" + std::to_string(n->maskLinksOut()) + "/" + std::to_string(expected) + " ";
        }
        return wrong;
    }
};

TEST_F(MaskLinkTest, CountsFollowReparentingRemovalAndMasksSetDeepInTrees) {
    // Names start afresh in each script. In the first one, "remove b" takes the mask m out of r,
    // so r goes from 0 to 1, and "add r b" brings it back to 0.
    const struct {
        const char* name;
        std::vector<std::string> steps;
    } scripts[] = {
        {"a mask in a sibling branch, then its branch moved under the masked object",
         {"add r a", "add r b", "add a c", "add c x", "add b d", "add d m", "mask x m", "remove b", "add r b",
          "add c b", "remove d", "add x d", "unmask x"}},
        {"a mask taken over by another object, then given back",
         {"add r a", "add a b", "add r c", "add c m", "mask b m", "mask a m", "mask b m", "unmask b"}},
        {"a mask inside what it clips, and a masked object inside its mask",
         {"add r a", "add a m", "mask a m", "add m x", "add x y", "mask y m", "remove m", "add r m", "unmask a",
          "unmask y"}},
        {"a loose mask, then put in a tree of its own",
         {"add r a", "add a b", "mask b m", "add s m", "add s t", "add t m", "remove t", "add r t"}},
        {"the masked object released while its mask lives on in the tree",
         {"add r m", "add r a", "add a x", "mask x m", "remove x", "drop x", "remove a", "drop a"}},
        {"a parent released with linked children the script still holds",
         {"add r p", "add p b", "add p c", "add b x", "mask x c", "add r m", "mask c m", "remove p", "drop p",
          "add r b", "add m c"}},
        {"one object both masked and a mask",
         {"add r a", "add r b", "add b c", "add a d", "mask a c", "mask d a", "remove a", "add c a", "unmask d"}},
    };
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.name);
        // Lets go of the last script's sprites before the names are used again; clearing the weak
        // list keeps any survivors out of the new counts.
        held.clear();
        all.clear();
        for (const auto& step : script.steps) {
            run(step);
            EXPECT_EQ(wrongCounts(), "") << "after " << step;
        }
    }
}

TEST_F(MaskLinkTest, CountsHoldThroughASeededScript) {
    // The raw output of mt19937 is fixed by the C++ standard, and the picks below use plain
    // remainders, so the script does not depend on the library's distributions.
    std::mt19937 rng(20260501);
    const std::vector<std::string> names = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    auto pick = [&] { return names[rng() % names.size()]; };
    for (int i = 0; i < 600; ++i) {
        const std::string a = pick(), b = pick();
        std::string step;
        // Two of the six values add, which helps trees grow against the removals. A drop comes up
        // in 1 of 24 rounds: one value in six, then one in four.
        switch (rng() % 6) {
        case 0:
        case 1:
            // Never into its own subtree.
            if (a != b && !within(&node(a), &node(b))) step = "add " + a + " " + b;
            break;
        case 2: step = "remove " + a; break;
        case 3:
            if (a != b) step = "mask " + a + " " + b;
            break;
        case 4: step = "unmask " + a; break;
        default:
            if (rng() % 4 == 0) step = "drop " + a;
        }
        // Nothing to do when both names are equal for an add or a mask, when an add would put an
        // object below itself, or when the drop was not drawn.
        if (step.empty()) continue;
        run(step);
        // Stops at the first wrong count, since later steps build on the same state and would only
        // repeat the failure.
        ASSERT_EQ(wrongCounts(), "") << "after step " << i << ": " << step;
    }
}

TEST_F(MaskLinkTest, AMoveChangesOnlyObjectsClippedAcrossItsEdge) {
    // body holds a clip whose content is masked inside it; the body itself
    // is masked by a sibling.
    auto stage = makeStage();
    auto form = std::make_shared<Sprite>(), body = std::make_shared<Sprite>(), formMask = std::make_shared<Sprite>();
    auto clip = std::make_shared<Sprite>(), content = std::make_shared<Sprite>(), clipMask = std::make_shared<Sprite>();
    stage->addChild(form);
    form->addChild(body);
    form->addChild(formMask);
    body->setMask(formMask);
    body->addChild(clip);
    clip->addChild(content);
    clip->addChild(clipMask);
    content->setMask(clipMask);

    // contentVersion covers what shows after masking, unmaskedVersion what the object draws before
    // it. The move below must raise only the first for body.
    const auto bodyShown = body->contentVersion(), bodyDrawn = body->unmaskedVersion();
    const auto contentBefore = content->contentVersion();
    body->setY(-40);
    // The body moved against its mask: what shows changed, not what it draws.
    EXPECT_GT(body->contentVersion(), bodyShown);
    EXPECT_EQ(body->unmaskedVersion(), bodyDrawn);
    // The clip's mask moved with what it clips.
    EXPECT_EQ(content->contentVersion(), contentBefore);
    // One link leaves body, to its sibling formMask. The link between content and clipMask has
    // both ends inside clip, so it adds nothing to clip or body.
    EXPECT_EQ(body->maskLinksOut(), 1);
    EXPECT_EQ(clip->maskLinksOut(), 0);
}

} // namespace
} // namespace rt::test
