// The weighted start-up preloader and its progress display.
#include "app/LoadingBar.h"
#include "framework/core/ProgrammingError.h"
#include "framework/net/Progresser.h"
#include "net/LoadingAnime.h"
#include "net/UPreloader.h"
#include "runtime/display/MovieClip.h"
#include "runtime/testing/TestDriver.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Parts = std::vector<UPreloader::Part>;

// Turns the constructor's outcome into a string, the message of the ProgrammingError or "" when
// the weights are taken, so that one table can hold both kinds of case.
std::string weightError(const Parts& parts) {
    try {
        UPreloader preloader(parts, std::make_shared<LoadingAnime>());
    } catch (const ProgrammingError& e) {
        return e.what();
    }
    return "";
}

TEST(UPreloaderWeights, SumMustBeExactlyOneInListOrder) {
    struct Case {
        Parts parts;
        std::string error;
    };
    const std::string prefix = "UPreloader the sum of init array must equal to 1.0. here is ";
    const std::vector<Case> cases = {
        {{{"xmls", 0.5}, {"bookshelf", 0.5}}, ""},
        {{{"a", 0.1}, {"b", 0.2}, {"c", 0.7}}, ""},
        {{{"a", 0.7}, {"b", 0.2}, {"c", 0.1}}, prefix + "0.9999999999999999"},
        {{{"a", 0.5}}, prefix + "0.5"},
        // A repeated id replaces the part; both weights count.
        {{{"a", 0.5}, {"a", 0.5}}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(weightError(c.parts), c.error) << c.parts.size() << " parts";
}

// Two parts of half the weight each. The members are built in the order declared, so the driver
// exists before the display objects and outlives them, and `anime` is ready when the preloader
// takes it.
class Preloading : public ::testing::Test {
protected:
    rt::TestDriver driver{1024, 768};
    std::shared_ptr<LoadingAnime> anime = std::make_shared<LoadingAnime>();
    UPreloader preloader{{{"xmls", 0.5}, {"bookshelf", 0.5}}, anime};
    int completions = 0;

    void SetUp() override {
        preloader.addEventListener(UPreloader::COMPLETE, {this, "count"}, [this](rt::Event&) { ++completions; });
    }
    int frame() const { return anime->bar()->pen()->currentFrame(); }
    std::string text() const { return anime->bar()->text()->text(); }
};

// Each step adds a rounded share, so seven sevenths of 0.5 make 0.4999999999999999. The target
// frame has to be rounded up from such a sum: rounding down would stop the bar one frame short,
// and COMPLETE would not come.
TEST_F(Preloading, SevenSingleStepsStillReachTheLastFrame) {
    preloader.updateTotal("xmls", 7);
    for (int i = 1; i <= 7; ++i) preloader.updateProgress("xmls", i);
    EXPECT_EQ(preloader.percentageLoaded(), 0.4999999999999999);
    preloader.updateTotal("bookshelf", 3);
    preloader.updateProgress("bookshelf", 3);
    EXPECT_EQ(preloader.percentageLoaded(), 0.9999999999999999);
    EXPECT_EQ(anime->targetFrame(), LoadingBar::FRAMES);

    driver.runFrames(LoadingBar::FRAMES + 5);
    EXPECT_EQ(frame(), LoadingBar::FRAMES);
    EXPECT_EQ(text(), "100%");
    EXPECT_EQ(completions, 1);
}

// COMPLETE follows the bar, not the counts. From frame 1, ten frames lead to 11, shown as 11 / 50
// = 22%; 38 more lead to 49, and only the step to 50 completes.
TEST_F(Preloading, AllAtOnceStillRunsFrameByFrame) {
    preloader.updateTotal("xmls", 1);
    preloader.updateTotal("bookshelf", 1);
    preloader.updateProgress("xmls", 1);
    preloader.updateProgress("bookshelf", 1);
    EXPECT_EQ(frame(), 1);
    driver.runFrames(10);
    EXPECT_EQ(frame(), 11);
    EXPECT_EQ(text(), "22%");
    EXPECT_EQ(completions, 0);
    driver.runFrames(LoadingBar::FRAMES - 12);
    EXPECT_EQ(frame(), LoadingBar::FRAMES - 1);
    EXPECT_EQ(completions, 0);
    driver.runFrame();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(anime->running());
}

TEST_F(Preloading, APartThatNeverFillsStopsTheBarWhereItIs) {
    preloader.updateTotal("xmls", 4);
    preloader.updateProgress("xmls", 4);
    preloader.updateTotal("bookshelf", 4);
    preloader.updateProgress("bookshelf", 1);
    // Far more frames than the bar has, to show that it rests at its target: 0.5 + 0.5 * 1/4 =
    // 0.625.
    driver.runFrames(200);
    EXPECT_EQ(frame(), 32);  // ceil(50 * 0.625)
    EXPECT_EQ(completions, 0);
}

// The preloader takes the count reached so far, not an increment: after 3 of 4, both a 2 and a 5
// are refused.
TEST_F(Preloading, ProgressBackOrPastTheTotalIsAFault) {
    preloader.updateTotal("xmls", 4);
    preloader.updateProgress("xmls", 3);
    try {
        preloader.updateProgress("xmls", 2);
        // Without this line a call that throws nothing would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const ProgrammingError& e) {
        EXPECT_STREQ(e.what(), "new progress cannot less than progress completed. 2/3");
    }
    try {
        preloader.updateProgress("xmls", 5);
        ADD_FAILURE() << "no error";
    } catch (const ProgrammingError& e) {
        EXPECT_STREQ(e.what(), "overflow error. progress cannot more than progress total.");
    }
}

TEST_F(Preloading, FollowsAProgresserFromItsCountSoFar) {
    auto bookshelf = std::make_shared<Progresser>(4);
    bookshelf->updateProgress(1);  // counted before it registers
    preloader.addByProgresser("bookshelf", bookshelf);
    EXPECT_DOUBLE_EQ(preloader.percentageLoaded(), 0.125);
    // A Progresser adds what it is given, unlike the preloader's own updateProgress: 1 + 1 of 4 is
    // half of a part that weighs 0.5, hence 0.25.
    bookshelf->updateProgress(1);
    EXPECT_DOUBLE_EQ(preloader.percentageLoaded(), 0.25);

    // After detach nothing more is counted nor announced.
    preloader.detach();
    bookshelf->updateProgress(2);
    EXPECT_DOUBLE_EQ(preloader.percentageLoaded(), 0.25);
}

TEST_F(Preloading, ADetachedPreloaderAnnouncesNothing) {
    preloader.updateTotal("xmls", 1);
    preloader.updateTotal("bookshelf", 1);
    preloader.updateProgress("xmls", 1);
    preloader.updateProgress("bookshelf", 1);
    // The counts are full by now but the bar has not run yet, so COMPLETE is still to come when
    // the preloader lets go.
    preloader.detach();
    driver.runFrames(LoadingBar::FRAMES + 1);
    EXPECT_EQ(completions, 0);
}

TEST(LoadingAnime, CentresTheBarAndLetsGoOfItWhenFinalised) {
    rt::TestDriver driver(1024, 768);
    auto anime = std::make_shared<LoadingAnime>();
    anime->setSize(1024, 768);
    EXPECT_EQ(anime->bar()->x(), (1024 - LoadingBar::WIDTH) / 2);
    EXPECT_EQ(anime->bar()->y(), (768 - anime->bar()->height()) / 2);
    anime->finalize();
    EXPECT_EQ(anime->numChildren(), 0);
    EXPECT_EQ(anime->bar(), nullptr);
    // The bar is already gone here, so a late percentage has to be taken without one.
    anime->setPercentage(1);
    driver.runFrames(3);  // nothing left to run
}

} // namespace
