// The title bar drawn headless from the sample theme and our own graphics,
// saved for a look (screenshots/housebar.png beside the test executable):
// the branding position with every button and the help button under the
// pointer, and below it the plain bar of the reader.
#include "HousebarTestSupport.h"

#include "display/HousebarButtonName.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using housebar_test::BarSession;

constexpr int WIDTH = 800;
constexpr QRgb STAGE = 0xFFDCE3EA;

TEST(HousebarScreenshot, BrandingAndBarWithEveryButton) {
    BarSession s(60, WIDTH);
    s.ui.stage().setColor(STAGE & 0xFFFFFF);
    const XMLTextFormat format = Housebar::themeStyle("housebar.title").getTextFormatByID("text");
    s.bar->setTitle("My Bookshelf", format);
    s.bar->setWebsite("http://www.example.com/");
    s.bar->setHelp("http://www.example.com/help/");
    for (const char* name : {"home", "website", "help", "minimize", "size", "close"}) s.bar->setButtonEnabled(name);
    s.bar->showBranding(false);
    s.ui.driver.runRenderPass(true);
    // Help rolled over: 90 from the right edge.
    s.ui.driver.pointerMove(WIDTH - 90, 44 + 13);
    const QImage branding = s.ui.driver.render().copy(0, 0, WIDTH, 74);

    // In the reader: the plain bar with the book's title and the two links.
    s.ui.driver.pointerMove(10, 300);
    for (const char* name : {"home", "minimize", "size", "close"}) s.bar->setButtonEnabled(name, false);
    s.bar->setTitle("The Lighthouse Year");
    s.bar->showHousebar(false);
    s.ui.driver.runRenderPass(true);
    const QImage bar = s.ui.driver.render().copy(0, 0, WIDTH, 30);

    QImage shot(WIDTH, 74 + 12 + 30, QImage::Format_ARGB32);
    shot.fill(STAGE);
    {
        QPainter p(&shot);
        p.drawImage(0, 0, branding);
        p.drawImage(0, 74 + 12, bar);
    }
    QDir().mkpath("screenshots");
    EXPECT_TRUE(shot.save("screenshots/housebar.png"));

    // The strip's own fill, the bar's gradient, the title in white, a light
    // glyph on each button and a plate under the pointer.
    EXPECT_EQ(branding.pixel(400, 5), 0xFF2F4A63u);
    const QRgb barTop = branding.pixel(400, 44 + 3), barBottom = branding.pixel(400, 44 + 27);
    EXPECT_GT(qBlue(barTop), qBlue(barBottom));
    EXPECT_LT(qGray(barTop), qGray(STAGE));
    bool whiteTitle = false;
    for (int x = 17; x < 120 && !whiteTitle; ++x)
        for (int y = 44 + 5; y < 44 + 25 && !whiteTitle; ++y) whiteTitle = qGray(branding.pixel(x, y)) > 230;
    EXPECT_TRUE(whiteTitle);
    auto brightest = [](const QImage& image, int cx, int cy) {
        int best = 0;
        for (int x = cx - 10; x < cx + 10; ++x)
            for (int y = cy - 10; y < cy + 10; ++y) best = std::max(best, qGray(image.pixel(x, y)));
        return best;
    };
    for (int fromRight : {21, 44, 67, 90, 113, 136})
        EXPECT_GT(brightest(branding, WIDTH - fromRight, 44 + 13), 200) << fromRight;
    // The rolled-over plate lights the corner of its square.
    EXPECT_GT(qGray(branding.pixel(WIDTH - 90 - 8, 44 + 13 + 8)), qGray(branding.pixel(WIDTH - 67 - 8, 44 + 13 + 8)));
    // The plain bar: help and website only, nothing 67 from the edge.
    EXPECT_GT(brightest(bar, WIDTH - 44, 13), 200);
    EXPECT_LT(brightest(bar, WIDTH - 67, 13), 160);
}

} // namespace
