// The whole toolbar drawn headless from the sample theme and our own
// graphics, saved for a look (screenshots/toolbar.png beside the test
// executable): the three crumbs with every paging button, the wheel on a
// spread, and below it the crumbs lifted apart by a long press.
#include "PagingTestSupport.h"
#include "ToolbarTestSupport.h"

#include "framework/content/INeedle.h"
#include "framework/content/ISpine.h"
#include "tools/DistributedCrumb.h"
#include "tools/DistributedPanel.h"
#include "tools/FeaturePanel.h"
#include "tools/PageDisplay.h"
#include "tools/PagingController.h"
#include "tools/PagingPanel.h"

#include <QDir>

namespace {

TEST(ToolbarScreenshot, TheToolbarJoinedAndLiftedApart) {
    toolbar_test::ToolbarSession s(60, 1024, 230);
    CompiledGraphics::registerInto(s.graphics);
    s.stage().setColor(0xDCE3EA);
    auto book = paging_test::bookFrom("C 1 1 1 1 1 1 1 1 1 1");
    auto needle = book->spine()->needle();
    needle->goTo(2);

    std::vector<std::shared_ptr<FeaturePanel>> bars;
    for (double y : {10.0, 120.0}) {
        auto bar = create<FeaturePanel>();
        bar->setSize(1024, 92);
        bar->setY(y);
        ground::addChild(bar);
        for (const std::shared_ptr<IExtension>& ext : std::vector<std::shared_ptr<IExtension>>{
                 create<UAudioPlayer>(""), create<UDrawingTool>(""), create<UResourceTool>("")})
            bar->presentsExtsContainer()->addExtension(ext);
        bar->pagingController()->setNeedle(needle);
        bars.push_back(bar);
    }
    s.driver.runRenderPass(true);
    s.driver.runRenderPass(true);
    // The second one lifted apart, its paging crumb on its way left.
    auto crumb = bars[1]->distributedPanel()->getCrumbAt(1);
    const rt::Point handle = crumb->localToGlobal({crumb->width() / 2, 7});
    s.driver.pointerMove(handle.x, handle.y);
    s.driver.pointerDown(handle.x, handle.y);
    s.driver.advance(150);
    s.driver.pointerMove(handle.x - 120, handle.y);
    s.driver.runFrames(2);
    const QImage shot = s.driver.render();
    QDir().mkpath("screenshots");
    EXPECT_TRUE(shot.save("screenshots/toolbar.png"));
    s.driver.pointerUp(handle.x - 120, handle.y);

    auto& wheel = *bars[0]->pagingController();
    EXPECT_EQ(wheel.pageCurrent()->text(), "p01-p02");
    // The centre label's box is darker than the groove around the side labels.
    const rt::Point centre = wheel.pageCurrent()->localToGlobal({4, 16});
    const rt::Point groove = wheel.localToGlobal({2, 16});
    EXPECT_NE(shot.pixel(centre.x, centre.y), shot.pixel(groove.x, groove.y));
    // The joined frame's handle strip is light along its top, the lifted one
    // shows the crumbs' own strips with a gap between them.
    const rt::Point strip = bars[0]->localToGlobal({300, 4});
    EXPECT_GT(qGray(shot.pixel(strip.x, strip.y)), qGray(shot.pixel(strip.x, strip.y + 40)));
    for (const auto& bar : bars) {
        bar->finalize();
        ground::removeChild(bar);
    }
    book->finalize();
}

} // namespace
