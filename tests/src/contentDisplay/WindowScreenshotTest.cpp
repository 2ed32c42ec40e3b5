// A spread in a window of 1024 x 768 at the fit zoom, drawn headless and
// saved for a look (screenshots/content_window_spread.png beside the test
// executable).
#include "WindowFixture.h"

#include "framework/content/INeedle.h"
#include "framework/content/ISpine.h"

#include <QDir>

using namespace window_test;

namespace {

class WindowScreenshotTest : public WindowFixture {};

} // namespace

TEST_F(WindowScreenshotTest, ASpreadAtTheFitZoom) {
    // The sample book: pages of 1200 x 1600.
    site.addSample("lighthouse-year/", "9789990100013", 12);
    auto shown = site.load("lighthouse-year/", "9789990100013");
    driver.stage().setColor(0x404850);
    auto window = makeWindow();
    window->openBook(shown, std::make_shared<ICover>(), 1, 2);
    EXPECT_TRUE(waitFor([&] { return !window->papers().empty() && window->papers().front()->shown(); }));
    driver.advance(500);
    EXPECT_TRUE(waitFor([&] {
        for (const auto& page : window->papers())
            if (!page->shown()) return false;
        return true;
    }));
    driver.advance(50);
    ASSERT_EQ(view(*window), "[p02 p03]");
    driver.runFrame();

    const QImage shot = driver.render();
    QDir().mkpath("screenshots");
    EXPECT_TRUE(shot.save("screenshots/content_window_spread.png"));
    // The fit zoom is 1022 / 2400: the spread, 1022 x 681 px, is centred
    // with the stage showing above and below it.
    EXPECT_DOUBLE_EQ(window->zoom(), 0.4258);
    const QRgb stage = qRgb(0x40, 0x48, 0x50);
    EXPECT_EQ(shot.pixel(512, 30), stage);
    EXPECT_EQ(shot.pixel(512, 740), stage);
    EXPECT_NE(shot.pixel(10, 384), stage);
    EXPECT_NE(shot.pixel(1013, 384), stage);
    window->finalize();
    windows.clear();
}
