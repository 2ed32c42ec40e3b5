#pragma once

// Shared by the end-to-end suites that start on the bookshelf: the demo
// account signed in on the suite's demo server (directly or through a relay),
// the start-up run to its first screen, and frames driven until something
// holds (page loads and downloads step on them).

#include "CoreTestSite.h"
#include "DemoServerProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace reader_test {

inline const std::string DEMO_USER = "demo";
inline const std::string DEMO_PASSWORD = "demo-reader";
// The start-up steps' time limit in these suites.
constexpr std::int64_t LIMIT_MS = 5000;

template <class Suite>
class DemoShelfSuite : public DemoServerSuite<Suite> {
protected:
    void SetUp() override { DemoServerSuite<Suite>::requireServer(); }

    // Signs in and runs the start-up to its first screen.
    static void startUp(core_test::StartUp& s) {
        s.signIn(DEMO_USER, DEMO_PASSWORD);
        ASSERT_TRUE(s.waitFor([&] { return s.chainLoaded(); }, 30000)) << ::testing::PrintToString(s.logLines());
        ASSERT_TRUE(s.runToReader());
        s.driver.runFrames(3);
    }
    // Frames go on, 17 ms each, until done holds.
    static bool runUntil(core_test::StartUp& s, const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            s.driver.advance(17);
            s.waitFor(done, 10);
        }
        return done();
    }
};

} // namespace reader_test
