// The debug console after a real start-up, driven like a user: Ctrl+M shows
// every line logged since sign-in, with no session id in it, and hides it
// again.
#include "CoreTestSite.h"

#include "app/_Debug.h"
#include "display/DebugDialog.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

namespace {

using core_test::MALFORMED;
using core_test::SESSION_ID;
using core_test::StartUp;
using core_test::TestSite;

constexpr rt::Modifiers CTRL{.ctrl = true};

TEST(DebugConsoleStartUpTest, CtrlMShowsTheStartUpLinesWithTheSessionIDMaskedAndHidesThemAgain) {
    TestSite site;
    // A malformed extension list is only reported, with its address.
    site.setDocument("extension", MALFORMED);
    StartUp s(site.siteRoot());
    s.signIn();
    ASSERT_TRUE(s.waitFor([&] { return s.chainLoaded(); })) << ::testing::PrintToString(s.logLines());
    ASSERT_TRUE(s.runToReader());

    auto dialog = debug->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->visible());
    s.driver.key('M', U'm', CTRL);
    EXPECT_TRUE(dialog->visible());
    s.driver.runRenderPass(true);
    s.driver.savePng("/tmp/debug-console.png");

    std::string shown = dialog->msgBox()->text();
    std::replace(shown.begin(), shown.end(), '\r', '\n');
    EXPECT_EQ(shown.rfind("android application(3.0.2) on ", 0), 0u) << shown.substr(0, 80);
    // Every line of the log, in its order.
    std::size_t from = 0;
    for (const std::string& line : logger->lines()) {
        const std::size_t at = shown.find(line + "\n", from);
        ASSERT_NE(at, std::string::npos) << line;
        from = at + line.size();
    }
    for (const char* step : {"initializing message manager...", "theme manager inited.", "profile manager inited."})
        EXPECT_NE(shown.find(step), std::string::npos) << step;
    EXPECT_NE(shown.find("getConfig.php?sessionID=***&type=extension"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(SESSION_ID), std::string::npos);
    for (const std::string& line : logger->lines()) EXPECT_EQ(line.find(SESSION_ID), std::string::npos) << line;

    s.driver.key('M', U'm', CTRL);
    EXPECT_FALSE(dialog->visible());

    // Ctrl let go before M, as many people (and xdotool) do, still toggles;
    // M alone does not.
    s.driver.keyDown(rt::Keys::CONTROL, 0, CTRL);
    s.driver.keyDown('M', U'm', CTRL);
    s.driver.keyUp(rt::Keys::CONTROL, 0);
    s.driver.keyUp('M', U'm');
    EXPECT_TRUE(dialog->visible());
    s.driver.key('M', U'm');
    EXPECT_TRUE(dialog->visible());
}

} // namespace
