// The toolbar's extension row drawn headless from the sample theme and our
// own icons, saved for a look (screenshots/extension_slots.png beside the
// test executable): the three built-in slots with the drawing tool's open,
// and below them a floating holder of the audio player under the pointer.
#include "ToolbarTestSupport.h"

#include "runtime/display/Sprite.h"

#include <QColor>
#include <QDir>

namespace {

using namespace toolbar_test;

constexpr QRgb STAGE = 0xFFDCE3EA;

TEST(ExtensionSlotsScreenshot, TheRowWithAnOpenMenuSlotAndAFloatingHolder) {
    ToolbarSession s(60, 800, 260);
    s.stage().setColor(STAGE & 0xFFFFFF);
    // The crumb the row sits in.
    auto crumb = std::make_shared<rt::Sprite>();
    const XMLFill fg = UIObject::themeStyle("toolbar.background").getFillByID("fg");
    fg.beginFill(crumb->graphics());
    crumb->graphics().drawRoundRect(10, 10, TOOLBAR_WIDTH + 10, TOOLBAR_HEIGHT + 10, 10, 10);
    crumb->graphics().endFill();
    ground::addChild(crumb);
    s.toolbar = create<PresentExtensions>();
    s.toolbar->setSize(TOOLBAR_WIDTH, TOOLBAR_HEIGHT);
    s.toolbar->setPosition(15, 15);
    ground::addChild(s.toolbar);
    s.audio = create<UAudioPlayer>("");
    s.drawing = create<UDrawingTool>("");
    s.resource = create<UResourceTool>("");
    for (const std::shared_ptr<IExtension>& ext : std::vector<std::shared_ptr<IExtension>>{s.audio, s.drawing, s.resource})
        s.toolbar->addExtension(ext);
    s.driver.runRenderPass(true);
    s.clickIcon(s.drawing);
    s.settle();
    ASSERT_TRUE(s.drawing->running());

    // A second audio player's slot dragged off a row of its own and
    // dropped below, under the pointer.
    auto row = create<ExtensionsContainer>();
    row->setSize(200, TOOLBAR_HEIGHT);
    row->setPosition(600, 15);
    ground::addChild(row);
    auto loose = create<UAudioPlayer>("");
    row->addExtension(loose);
    s.driver.runRenderPass(true);
    s.pressAndMove(loose, 0, -15);
    s.driver.pointerMove(100, 170);
    s.driver.pointerUp(100, 170);
    row->finalize();
    ground::removeChild(row);
    ASSERT_EQ(FloatContainer::floatingContainers().size(), 1u);
    auto floating = FloatContainer::floatingContainers()[0];
    s.driver.pointerMove(floating->x() + 5, floating->y() + 5);
    ASSERT_TRUE(floating->showHandle());
    s.driver.runFrames(2);
    const QImage shot = s.driver.render();
    QDir().mkpath("screenshots");
    EXPECT_TRUE(shot.save("screenshots/extension_slots.png"));

    // The open slot's background behind its menu, darker than the crumb.
    auto slot = s.menuSlotOf(s.drawing);
    const rt::Point menuArea = slot->localToGlobal({200, TOOLBAR_HEIGHT / 2});
    const rt::Point crumbArea = s.toolbar->localToGlobal({s.slotOf(s.audio)->width() / 2, 4});
    EXPECT_LT(qGray(shot.pixel(menuArea.x, menuArea.y)), qGray(shot.pixel(crumbArea.x, crumbArea.y)));
    // The drawing tool's icon lit (pressed), the others light glyphs.
    auto brightest = [&](const std::shared_ptr<IExtension>& ext) {
        const rt::Point c = s.iconCentre(ext);
        int best = 0;
        for (int x = -20; x < 20; ++x)
            for (int y = -20; y < 20; ++y) best = std::max(best, qGray(shot.pixel(c.x + x, c.y + y)));
        return best;
    };
    for (const auto& ext : std::vector<std::shared_ptr<IExtension>>{s.audio, s.drawing, s.resource, loose})
        EXPECT_GT(brightest(ext), 180);
    // A separator between two slots: a light line left of the join.
    const double join = s.slotOf(s.audio)->width();
    const rt::Point left = s.toolbar->localToGlobal({join - 1, TOOLBAR_HEIGHT / 2});
    EXPECT_GT(qGray(shot.pixel(left.x, left.y)), qGray(shot.pixel(left.x - 6, left.y)));
    // The holder's handle strip above it, light at its top.
    EXPECT_GT(qGray(shot.pixel(floating->x() + 35, floating->y() - 12)), 200);
    loose->finalize();
}

} // namespace
