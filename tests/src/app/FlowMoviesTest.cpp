// The flow's own movies: the intro ends at its second frame; the ending
// waits there for a press, a key or five seconds, whichever comes first.
#include "app/EndingMovie.h"
#include "app/IntroMovie.h"
#include "app/globalEventDispatcher.h"
#include "runtime/display/Stage.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/testing/TestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Plays one movie on a stage of its own and counts its END events, so a test can tell a missing
// end from a repeated one.
struct Played {
    rt::TestDriver driver{800, 600};
    std::shared_ptr<FlowMovie> movie;
    int ends = 0;

    // The global dispatcher gets its stage before the movie is added, and the END listener is in
    // place before play. One frame runs first, so each test starts with the movie on frame 1.
    explicit Played(std::shared_ptr<FlowMovie> made) : movie(std::move(made)) {
        globalEventDispatcher::init(driver.stagePtr());
        movie->addEventListener(FlowMovie::END, rt::ListenerId{this, "end"}, [this](rt::Event&) { ++ends; });
        driver.stage().addChild(movie);
        driver.runFrame();
        movie->play();
    }
    // The movie is finalized while the dispatcher still has its stage; only then is the stage
    // taken away.
    ~Played() {
        movie->finalize();
        globalEventDispatcher::init(nullptr);
    }
};

TEST(FlowMoviesTest, TheIntroEndsAtItsSecondFrameAndOnlyOnce) {
    Played p(std::make_shared<IntroMovie>());
    EXPECT_EQ(p.movie->currentFrame(), 1);
    EXPECT_EQ(p.ends, 0);
    p.driver.runFrame();
    EXPECT_EQ(p.movie->currentFrame(), 2);
    EXPECT_EQ(p.ends, 1);
    p.driver.runFrames(5);
    EXPECT_EQ(p.ends, 1);
    // Centred on the stage.
    EXPECT_DOUBLE_EQ(p.movie->x(), 400);
    EXPECT_DOUBLE_EQ(p.movie->y(), 300);
}

TEST(FlowMoviesTest, TheEndingWaitsForAPressAKeyOrFiveSeconds) {
    const struct {
        const char* name;
        std::function<void(rt::TestDriver&)> act;
    } cases[] = {
        {"a press", [](rt::TestDriver& d) { d.pointerDown(10, 10); }},
        {"a key", [](rt::TestDriver& d) { d.key('A', U'a'); }},
        {"five seconds", [](rt::TestDriver& d) { d.advance(EndingMovie::WAIT_MS); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Played p(std::make_shared<EndingMovie>());
        // Nothing counts before the second frame.
        p.driver.pointerDown(10, 10);
        // This press and release come on frame 1. Were they counted, the ending would no longer be
        // waiting after the next frame.
        p.driver.pointerUp(10, 10);
        p.driver.runFrame();
        auto& ending = static_cast<EndingMovie&>(*p.movie);
        ASSERT_TRUE(ending.waiting());
        EXPECT_EQ(p.ends, 0);
        // Stops 100 ms short of the limit to show that time alone hasn't ended it yet. The timed
        // case then passes the limit, while the press and the key act before it.
        p.driver.advance(EndingMovie::WAIT_MS - 100);
        EXPECT_EQ(p.ends, 0);
        c.act(p.driver);
        EXPECT_EQ(p.ends, 1);
        EXPECT_FALSE(ending.waiting());
        // The other two change nothing afterwards.
        p.driver.key('B', U'b');
        p.driver.pointerDown(20, 20);
        // A full wait after the end would set off a timer left running and raise the count to 2.
        // The empty registrations show that the press and key listeners are gone as well.
        p.driver.advance(EndingMovie::WAIT_MS);
        EXPECT_EQ(p.ends, 1);
        EXPECT_TRUE(globalEventDispatcher::registrations().empty());
    }
}

TEST(FlowMoviesTest, AFinalizedEndingAnnouncesNothingAndHoldsNothing) {
    Played p(std::make_shared<EndingMovie>());
    p.driver.runFrame();
    // Finalized in the middle of its wait: neither the time nor a press may end it now. The
    // fixture's destructor finalizes it once more, so a repeated call must do no harm.
    p.movie->finalize();
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());
    p.driver.advance(EndingMovie::WAIT_MS);
    p.driver.pointerDown(10, 10);
    EXPECT_EQ(p.ends, 0);
}

} // namespace
