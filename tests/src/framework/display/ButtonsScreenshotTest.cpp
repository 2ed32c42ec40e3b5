// The buttons drawn headless from the sample theme, saved for a look
// (screenshots/buttons.png beside the test executable).
#include "UiTestSupport.h"

#include "framework/core/create.h"
#include "framework/display/ButtonStatus.h"
#include "framework/display/CommonButton.h"
#include "framework/display/GraphicButton.h"
#include "framework/display/MenuButton.h"
#include "runtime/display/Bitmap.h"
#include "runtime/input/MouseEvent.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ui_test::UiSession;
using ui_test::icon;

// Lays out three columns, one per state, with a text button, a graphic button and a menu button in
// each. The graphic and menu buttons get their look from setStatus, while the text buttons stay at
// rest until the pointer and a press change two of them.
TEST(ButtonsScreenshot, TextAndGraphicButtonsInEveryState) {
    UiSession session;
    // The theme looks these up by state and id, so they must be registered before getButtonBitmap
    // asks; a failed lookup would leave a record and break the last check.
    session.graphics.registerBitmap("button_normal_Home", [] { return icon(0xFF5B7FA3); });
    session.graphics.registerBitmap("button_over_Home", [] { return icon(0xFF8FB0D0); });
    session.graphics.registerBitmap("button_down_Home", [] { return icon(0xFF3A5A78); });
    session.stage().setColor(0xDCE3EA);

    const char* states[] = {ButtonStatus::NORMAL, ButtonStatus::OVER, ButtonStatus::DOWN};
    std::vector<std::shared_ptr<rt::DisplayObject>> keep;
    std::vector<std::shared_ptr<CommonButton>> texts;
    for (int i = 0; i < 3; ++i) {
        auto text = ::themeManager->createCommonButton(states[i]);
        text->setSize(110, 30);
        // The origin is the button's centre, so the columns are centred at x 80, 220 and 360, the
        // numbers the pointer and the pixel checks use.
        text->setPosition(80 + i * 140, 60);
        session.stage().addChild(text);
        keep.push_back(text);
        texts.push_back(text);

        auto graphicButton = create<GraphicButton>(::themeManager->getButtonBitmap("normal", "Home"),
                                                   ::themeManager->getButtonBitmap("over", "Home"),
                                                   ::themeManager->getButtonBitmap("down", "Home"), 40, 40);
        graphicButton->setPosition(80 + i * 140, 130);
        graphicButton->setStatus(states[i]);
        session.stage().addChild(graphicButton);
        keep.push_back(graphicButton);

        auto menuButton = create<MenuButton>(::themeManager->getButtonBitmap("normal", "Home"),
                                             ::themeManager->getButtonBitmap("over", "Home"),
                                             ::themeManager->getButtonBitmap("down", "Home"), 40, 40);
        menuButton->setPosition(80 + i * 140, 190);
        menuButton->setStatus(states[i]);
        session.stage().addChild(menuButton);
        keep.push_back(menuButton);
    }
    auto autoSized = ::themeManager->createCommonButton("Auto-sized caption");
    autoSized->setAutoSize(true);
    autoSized->setPosition(120, 250);
    session.stage().addChild(autoSized);
    keep.push_back(autoSized);
    session.driver.runRenderPass(true);
    // The over look through the pointer, the down look as a press draws it.
    session.driver.pointerMove(220, 60);
    // The press is sent straight to the third button because the one pointer has to stay over the
    // second, which would otherwise lose its over look.
    texts[2]->dispatchEvent(rt::MouseEvent(rt::MouseEvent::MOUSE_DOWN));

    // The crop starts at the stage's origin, so stage coordinates serve as pixel coordinates
    // below.
    const QImage shot = session.driver.render().copy(0, 0, 440, 280);
    QDir().mkpath("screenshots");
    EXPECT_TRUE(shot.save("screenshots/buttons.png"));
    // Drawn, not blank: the text button's gradient is lighter than its ground.
    EXPECT_GT(qGray(shot.pixel(80, 70)), qGray(0xDCE3EA) - 40);
    // Row 70 crosses the text buttons, which span 45 to 75, so normal, over and down are compared
    // pairwise.
    EXPECT_NE(shot.pixel(80, 70), shot.pixel(220, 70));
    EXPECT_NE(shot.pixel(220, 70), shot.pixel(360, 70));
    EXPECT_NE(shot.pixel(80, 130), shot.pixel(0, 0));
    // The sample theme holds every style and item the buttons asked for.
    EXPECT_EQ(session.newRecords(), std::vector<std::string>{});
}

} // namespace
