// The on-screen prompt: centred, replaced by the next one, faded out in
// about 200 ticks.
#include "app/AlertBox.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/testing/TestDriver.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

namespace {

// Keeps one prompt box on a 1024 by 768 stage per test. The driver is a member, so it is built
// before SetUp hands its stage over and still exists when TearDown takes it back.
class Prompting : public ::testing::Test {
protected:
    rt::TestDriver driver{1024, 768};
    void SetUp() override { AlertBox::init(driver.stagePtr()); }
    void TearDown() override { AlertBox::init(nullptr); }

    // Dereferences the current instance, so it must not be called once release() has made that
    // null.
    const rt::TextField& dialog() const { return *AlertBox::instance()->dialog(); }
    void ticks(int n) { driver.advance(static_cast<std::int64_t>(n * AlertBox::TICK_MS)); }
    void expectCentred() const {
        EXPECT_DOUBLE_EQ(dialog().x() + dialog().width() / 2, 512);
        EXPECT_DOUBLE_EQ(dialog().y() + dialog().height() / 2, 384);
    }
};

TEST_F(Prompting, StaysOpaqueForAbout5point4sThenFadesAndLeavesTheStage) {
    AlertBox::prompt("Network connection disabled.");
    EXPECT_EQ(dialog().text(), "Network connection disabled.");
    EXPECT_EQ(dialog().parent(), &driver.stage());
    expectCentred();
    // The expected values fit a level falling from 10 by 0.05 a tick, with alpha capped at 1: 1.05
    // after 179 ticks, 0.95 after 181, 0.05 after 199.
    ticks(179);  // levels 10 down to about 1
    EXPECT_EQ(dialog().alpha(), 1);
    ticks(2);
    EXPECT_NEAR(dialog().alpha(), 0.95, 1e-9);
    ticks(18);
    EXPECT_TRUE(AlertBox::instance()->shown());
    EXPECT_GT(dialog().alpha(), 0);
    ticks(3);  // some 200 ticks in all
    EXPECT_FALSE(AlertBox::instance()->shown());
    EXPECT_EQ(dialog().parent(), nullptr);
}

TEST_F(Prompting, ASecondPromptReplacesTheFirstAndStartsItsTimeAnew) {
    AlertBox::prompt("Server Error 20001. Wrong user ID or password.");
    // Without a fresh start, the 33 + 179 ticks reached below would outlast the first prompt's
    // 200.
    ticks(33);  // about 1 s
    AlertBox::prompt("init error,I/O error: connection refused");
    EXPECT_EQ(dialog().text(), "init error,I/O error: connection refused");
    expectCentred();
    // Compares addresses, so a field added twice would count as 2.
    int onStage = 0;
    for (const auto& child : driver.stage().children()) onStage += child.get() == &dialog();
    EXPECT_EQ(onStage, 1);
    ticks(179);
    EXPECT_EQ(dialog().alpha(), 1);
    ticks(23);
    EXPECT_FALSE(AlertBox::instance()->shown());
}

TEST_F(Prompting, ShowsAboveWhatIsOnTheStage) {
    AlertBox::prompt("first");
    // The sprite now covers the first prompt's field; the second prompt has to bring it back to
    // the last, topmost index.
    driver.stage().addChild(std::make_shared<rt::Sprite>());
    AlertBox::prompt("second");
    EXPECT_EQ(driver.stage().getChildAt(driver.stage().numChildren() - 1).get(), &dialog());
}

// Program end: the prompt goes while it fades, and the scheduler that runs
// on never reaches it.
TEST_F(Prompting, AReleasedPromptLeavesTheStageMidFadeAndNothingOfItRunsOn) {
    AlertBox::prompt("Program exit now.");
    ticks(190);
    // A weak pointer doesn't keep the field alive, so its expiry proves that neither stage nor
    // scheduler still holds it.
    std::weak_ptr<rt::TextField> field = AlertBox::instance()->dialog();
    AlertBox::release();
    EXPECT_EQ(AlertBox::instance(), nullptr);
    EXPECT_TRUE(field.expired());
    EXPECT_EQ(driver.stage().numChildren(), 0);
    AlertBox::prompt("after the end");
    ticks(300);
    EXPECT_EQ(driver.stage().numChildren(), 0);
}

} // namespace
