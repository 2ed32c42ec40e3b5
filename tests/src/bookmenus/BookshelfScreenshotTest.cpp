// The bookshelf screen drawn headless from the sample theme, the sample
// site's shelf and our own graphics, below the branded title bar, saved for
// a look (screenshots/bookshelf.png beside the test executable): the first
// group's covers with one book open, the pointer magnifying a cover.
#include "ShelfTestSupport.h"

#include "app/CompiledGraphics.h"
#include "app/HousebarGraphics.h"
#include "app/_StandardMenu.h"
#include "bookmenus/BookGroups.h"
#include "bookmenus/CoverArranger.h"
#include "display/Housebar.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using shelf_test::ShelfSession;

TEST(BookshelfScreenshot, TheSampleShelfBelowTheBrandedTitleBar) {
    ShelfSession s;
    HousebarGraphics::registerAll(s.graphics);
    // The branding strip's wordmark and motto.
    CompiledGraphics::registerAll();
    s.stage().setStageSize(1024, 768);
    auto bar = create<Housebar>();
    bar->setWidth(1024);
    bar->setTitle("My Bookshelf", Housebar::themeStyle("housebar.title").getTextFormatByID("text"));
    bar->showBranding(false);
    ground::addChild(bar);

    auto books = s.sampleBooks();
    auto menu = create<_StandardMenu>();
    menu->setSize(1024, 768);
    menu->build(books, shelf_test::parse(shelf_test::readSourceFile("site/private/config/bookshelf.xml")));
    ground::addChildAt(menu, 0);
    books[1]->open();
    menu->setEnabled(true);
    menu->setBrandingHeight(bar->height());
    ASSERT_TRUE(s.imagesIn(menu->arranger()->shownCovers()));
    ASSERT_TRUE(s.driver.waitUntil([&] { return menu->logo()->content() != nullptr; })) << "no logo";
    // Over the second cover's middle.
    const auto second = menu->arranger()->shownCovers()[1];
    const rt::Point over = second->localToGlobal({second->width() / 2, -120});
    s.driver.pointerMove(over.x, over.y);
    s.driver.runFrames(12);
    s.driver.runRenderPass(true);

    const QImage shot = s.driver.render();
    QDir().mkpath("screenshots");
    EXPECT_TRUE(shot.save("screenshots/bookshelf.png"));

    EXPECT_EQ(menu->arranger()->coversCount(), 8);
    // Nearly full size: the growth shifts its centre a little off the pointer.
    EXPECT_NEAR(second->height(), Cover::COVER_HEIGHT_BOUND, 3);
    // The opened book is grey: its pixels have no colour of their own.
    const rt::Point grey = second->localToGlobal({second->width() / 2, -second->height() * 0.3});
    const QRgb pixel = shot.pixel(static_cast<int>(grey.x), static_cast<int>(grey.y));
    EXPECT_LE(std::abs(qRed(pixel) - qBlue(pixel)), 2) << std::hex << pixel;
    // The first cover keeps its colours.
    const auto first = menu->arranger()->shownCovers()[0];
    const rt::Point coloured = first->localToGlobal({first->width() / 2, -first->height() * 0.3});
    const QRgb tinted = shot.pixel(static_cast<int>(coloured.x), static_cast<int>(coloured.y));
    EXPECT_GT(std::abs(qRed(tinted) - qBlue(tinted)), 10) << std::hex << tinted;
    // The logo stands in the corner below the bar.
    const QRgb logo = shot.pixel(20 + 25, 74 + 20 + 10);
    EXPECT_EQ(logo, 0xFF2F4A63u) << std::hex << logo;

    books[1]->close();
    ground::removeChild(menu);
    menu->finalize();
    bar->finalize();
}

} // namespace
