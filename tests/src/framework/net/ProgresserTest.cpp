/*
 * Checks that a progress source keeps a running count and announces each update as it comes,
 * without testing it against the total. Each updateProgress() adds its step to the loaded count
 * and then sends a PROGRESS event with the step, the new count and the total. The last test covers
 * the event itself and its copy.
 */
#include "framework/events/ProgresserEvent.h"
#include "framework/net/ProgressStatus.h"
#include "framework/net/Progresser.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One announcement; the defaulted comparison lets whole lists be compared at once.
struct Heard {
    double justLoaded, loaded, total;
    bool operator==(const Heard&) const = default;
};

TEST(Progresser, AnnouncesEveryUpdateUnchecked) {
    auto source = std::make_shared<Progresser>(3);
    std::vector<Heard> heard;
    source->addEventListener(ProgresserEvent::PROGRESS, rt::ListenerId{&heard, "p"}, [&](rt::Event& e) {
        auto* p = e.as<ProgresserEvent>();
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->bubbles());
        EXPECT_FALSE(p->cancelable());
        heard.push_back({p->justLoaded, p->loaded, p->total});
    });
    EXPECT_EQ(source->progressTotal(), 3);
    EXPECT_EQ(source->progressLoaded(), 0);
    source->updateProgress();
    source->updateProgress(1);
    source->updateProgress(2);
    // Past the total and backwards are announced as they are: followers check.
    source->updateProgress(1);
    source->updateProgress(-2);
    // Starting from 0 with steps 0, 1, 2, 1, -2, the count runs 0, 1, 3, 4, 2 against a total of
    // 3.
    const std::vector<Heard> expected = {{0, 0, 3}, {1, 1, 3}, {2, 3, 3}, {1, 4, 3}, {-2, 2, 3}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(source->progressLoaded(), 2);
    EXPECT_EQ(source->progressStatus(), ProgressStatus::PROGRESSING);
}

// The count is kept even when nobody listens, so a follower that comes late must read it, as the
// event has passed.
TEST(Progresser, ReadsFullWhenCountedBeforeFollowed) {
    Progresser source(1);
    source.updateProgress(1);
    const IProgresser& contract = source;
    EXPECT_EQ(contract.progressLoaded(), contract.progressTotal());
    EXPECT_EQ(contract.progressStatus(), "progressing");
}

TEST(ProgresserEvent, ConstantsAndClone) {
    EXPECT_EQ(ProgresserEvent::PROGRESS, "progress2");
    EXPECT_EQ(ProgresserEvent::GET_SIZE, "getSize");
    EXPECT_EQ(ProgresserEvent::FINISH, "finish");
    EXPECT_EQ(ProgressStatus::STATIC, "static");
    EXPECT_EQ(ProgressStatus::FINISH, "finish");
    // The numbers are the step, the loaded count and the total, in that order.
    ProgresserEvent e(ProgresserEvent::PROGRESS, 1, 2, 7, true, true);
    auto copy = e.clone();
    auto* typed = copy->as<ProgresserEvent>();
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->loaded, 2);
    EXPECT_EQ(typed->total, 7);
    EXPECT_TRUE(typed->bubbles());
}

} // namespace
