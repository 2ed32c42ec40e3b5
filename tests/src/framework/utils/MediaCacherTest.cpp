/*
 * Drives a MediaCacher with items that log their own finalisation, so a test can compare what the
 * cache returns and keeps with what it finalised, and in which order. The fixture makes the items
 * and owns the log they share. The last test also sets up the global logger, debug and message
 * services, because a refused size is reported through them to a host that records the prompts.
 */
#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "framework/core/IObject.h"
#include "framework/logging/IReportHost.h"
#include "framework/utils/MediaCacher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records each finalisation in one shared order.
struct Item : IObject {
    // The log is borrowed, not owned: it must outlive each item that may still be finalised.
    Item(std::string n, std::vector<std::string>* log) : name(std::move(n)), finalized(log) {}
    void finalize() override { finalized->push_back(name); }
    std::string name;
    std::vector<std::string>* finalized;
};

struct Host : IReportHost {
    std::vector<std::string> prompts;
    bool arePlatformReady() const override { return true; }
    void prompt(const std::string& text) override { prompts.push_back(text); }
    // A size out of range may only prompt, so a request to exit fails the test.
    void exitProgram(int) override { ADD_FAILURE(); }
};

class MediaCacherTest : public ::testing::Test {
protected:
    std::shared_ptr<Item> item(const std::string& name) { return std::make_shared<Item>(name, &finalized); }
    std::string name(const std::shared_ptr<IObject>& object) {
        // The cast is unchecked and holds because the tests cache nothing but Item objects. Null
        // becomes "none", a name no item uses.
        return object ? std::static_pointer_cast<Item>(object)->name : "none";
    }
    std::vector<std::string> finalized;
};

using Ids = std::vector<std::string>;

} // namespace

TEST_F(MediaCacherTest, EvictsLeastRecentlyUsed) {
    MediaCacher cache(2);
    auto a = item("A");
    EXPECT_EQ(name(cache.addItem(a, "a")), "none");
    EXPECT_EQ(name(cache.addItem(item("B"), "b")), "none");
    // With room for two, the third item pushes out "a", the oldest. The evicted item is returned
    // and has already been finalised.
    EXPECT_EQ(name(cache.addItem(item("C"), "c")), "A");
    EXPECT_EQ(finalized, Ids{"A"});
    // A lookup counts as use: it moves "b" behind "c", so "D" then pushes out "C" although "b" was
    // added earlier.
    EXPECT_EQ(name(cache.getItem("b")), "B");
    EXPECT_EQ(name(cache.addItem(item("D"), "d")), "C");
    EXPECT_EQ(cache.ids(), (Ids{"b", "d"}));
    EXPECT_EQ(finalized, (Ids{"A", "C"}));
    EXPECT_EQ(name(cache.getItem("a")), "none");
    // A null object is not stored and evicts nothing, even though the cache is full.
    EXPECT_EQ(name(cache.addItem(nullptr, "e")), "none");
    EXPECT_EQ(cache.ids(), (Ids{"b", "d"}));
}

TEST_F(MediaCacherTest, ReAddUnderTheSameId) {
    MediaCacher cache(2);
    auto a = item("A");
    cache.addItem(a, "a");
    cache.addItem(item("B"), "b");
    // The same object again: it stays cached and is not finalised.
    EXPECT_EQ(name(cache.addItem(a, "a")), "none");
    // Adding "a" again made it the newest, so the order went from a, b to b, a.
    EXPECT_EQ(cache.ids(), (Ids{"b", "a"}));
    EXPECT_TRUE(finalized.empty());
    // Another object under that id: the old one goes first, so nothing is
    // dropped for room.
    EXPECT_EQ(name(cache.addItem(item("A2"), "a")), "none");
    EXPECT_EQ(cache.ids(), (Ids{"b", "a"}));
    // The replaced object is finalised but not returned; the result of addItem reports only an
    // item dropped for room.
    EXPECT_EQ(finalized, Ids{"A"});
    EXPECT_EQ(name(cache.getItem("a")), "A2");
}

TEST_F(MediaCacherTest, WithoutAutoFinalizeOwnersFinalise) {
    MediaCacher cache(1);
    cache.setAutoFinalize(false);
    cache.addItem(item("A"), "a");
    EXPECT_EQ(name(cache.addItem(item("B"), "b")), "A");
    cache.addItem(item("B2"), "b");
    cache.removeDuplicate("b");
    // A, B and B2 left by eviction, replacement and removal in turn, and none of them was
    // finalised.
    EXPECT_TRUE(finalized.empty());
    EXPECT_TRUE(cache.ids().empty());
}

TEST_F(MediaCacherTest, RemoveAndClear) {
    MediaCacher cache(3);
    // Adding 32 turns an ASCII capital into its small letter, so "A" gets the id "a".
    for (const char* n : {"A", "B", "C"}) cache.addItem(item(n), std::string(1, static_cast<char>(n[0] + 32)));
    // Removal by index hands the item back without finalising it, even with auto-finalise on;
    // removeDuplicate below does finalise.
    EXPECT_EQ(name(cache.removeItemAt(1)), "B");
    // Two items are left, so index 2 is already past the end.
    EXPECT_EQ(name(cache.removeItemAt(2)), "none");
    EXPECT_EQ(name(cache.removeItemAt(-1)), "none");
    EXPECT_TRUE(finalized.empty());
    cache.removeDuplicate("a");
    EXPECT_EQ(finalized, Ids{"A"});

    cache.addItem(item("D"), "d");
    // A plain clear drops C and D without finalising them, so the log still holds A alone.
    cache.clear();
    EXPECT_TRUE(cache.ids().empty());
    EXPECT_EQ(finalized, Ids{"A"});

    cache.setAutoFinalize(false);
    for (const char* n : {"E", "F", "G"}) cache.addItem(item(n), n);
    // Passing true finalises even with auto-finalise off, from the newest item to the oldest.
    cache.clear(true);
    EXPECT_EQ(finalized, (Ids{"A", "G", "F", "E"}));
}

TEST_F(MediaCacherTest, SizeSetterRefusesOutOfRange) {
    ::logger = std::make_shared<_Logger>();
    ::debug = std::make_shared<_Debug>(::logger);
    ::messageManager = std::make_shared<_MessageManager>(::logger);
    auto host = std::make_shared<Host>();
    ::debug->setHost(host);
    ASSERT_TRUE(::messageManager->loadText(
        R"(<messages><message code="10007"><message>Value[{0}] out of range {1} to {2}.</message></message></messages>)"));

    // The constructor takes any size; only the setter checks.
    MediaCacher cache(50);
    EXPECT_EQ(cache.size(), 50);
    // 0 and 21 lie just outside the two limits. A refused size leaves the old one in place and
    // prompts exactly once.
    for (int size : {0, 21, -3}) {
        SCOPED_TRACE(size);
        host->prompts.clear();
        cache.setSize(size);
        EXPECT_EQ(cache.size(), 50);
        EXPECT_EQ(host->prompts, std::vector<std::string>{"Value[" + std::to_string(size) +
                                                          "] out of range 1 to 20. | location: "
                                                          "velmora.framework.utils::MediaCacher/set size | "
                                                          "reference code: 10007"});
    }
    host->prompts.clear();
    // Both limits are themselves allowed, and neither causes a prompt.
    cache.setSize(1);
    EXPECT_EQ(cache.size(), 1);
    cache.setSize(20);
    EXPECT_EQ(cache.size(), 20);
    EXPECT_TRUE(host->prompts.empty());
    ::messageManager.reset();
    ::debug.reset();
    ::logger.reset();
}
