// A bar of buttons with separators, an expanded button group and two
// pull-downs drawn headless from the sample theme, saved for a look
// (screenshots/menus.png beside the test executable).
#include "UiTestSupport.h"

#include "app/ground.h"
#include "display/ExpandButton.h"
#include "framework/core/create.h"
#include "framework/display/ButtonStatus.h"
#include "framework/display/GraphicButton.h"
#include "framework/display/Menu.h"
#include "framework/display/MenuButton.h"
#include "framework/display/PullDown.h"
#include "runtime/display/Bitmap.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using ui_test::UiSession;
using ui_test::icon;

// A toolbar panel: its buttons in a row, a separator after every second;
// it builds menu buttons as the extension menus do.
class Panel : public Menu {
public:
    Panel() : Menu(40, 40, UIObject::themeStyle("toolbar.panel")) {}
    std::shared_ptr<MenuButton> createMenuButton(const std::string& id, const std::string& command,
                                                 const std::string& type, const std::string& align) override {
        return create<MenuButton>(::themeManager->getButtonBitmap(ButtonStatus::NORMAL, id),
                                  ::themeManager->getButtonBitmap(ButtonStatus::OVER, id),
                                  ::themeManager->getButtonBitmap(ButtonStatus::DOWN, id), _buttonWidth,
                                  _buttonHeight, command, type, align);
    }
    void add(const std::shared_ptr<GraphicButton>& button) {
        addChild(button);
        _buttons.push_back(button);
        setSize(_buttonWidth * _buttons.size(), _buttonHeight);
    }

protected:
    void _arrange() override {
        for (size_t i = 0; i < _buttons.size(); ++i) _buttons[i]->setPosition(_buttonWidth * (i + 0.5), _buttonHeight / 2);
    }
    void _draw() override {
        auto& g = graphics();
        g.clear();
        themeStyle("toolbar.background").getFillByID("bg").beginFill(g);
        g.drawRect(0, 0, _w, _h);
        g.endFill();
        for (size_t i = 2; i < _buttons.size(); i += 2) _drawSeparator(_buttonWidth * i);
    }

private:
    std::vector<std::shared_ptr<GraphicButton>> _buttons;
};

// The stage layers for the session, taken away however the test ends.
struct Layers {
    explicit Layers(UiSession& session) { ground::init(session.driver.stagePtr()); }
    ~Layers() { ground::finalize(); }
};

TEST(MenusScreenshot, ABarAGroupAndPullDowns) {
    UiSession session;
    Layers layers(session);
    const struct {
        const char* id;
        rt::Argb normal, over, down;
    } graphics[] = {{"Home", 0xFF5B7FA3, 0xFF8FB0D0, 0xFF3A5A78},
                    {"History_Back", 0xFFA3835B, 0xFFD0B08F, 0xFF785A3A},
                    {"Tour_Open", 0xFF5BA37F, 0xFF8FD0B0, 0xFF3A785A},
                    {"PageList_Open", 0xFF7F5BA3, 0xFFB08FD0, 0xFF5A3A78}};
    for (const auto& gr : graphics) {
        session.graphics.registerBitmap(std::string("button_normal_") + gr.id, [c = gr.normal] { return icon(c); });
        session.graphics.registerBitmap(std::string("button_over_") + gr.id, [c = gr.over] { return icon(c); });
        session.graphics.registerBitmap(std::string("button_down_") + gr.id, [c = gr.down] { return icon(c); });
    }
    session.stage().setColor(0xDCE3EA);

    auto panel = create<Panel>();
    for (const char* id : {"Home", "History_Back", "Tour_Open"}) panel->add(panel->createGraphicButton(id));
    auto pressed = panel->createMenuButton("PageList_Open", "", "", ButtonAlignment::CENTER);
    pressed->setStatus(ButtonStatus::DOWN);
    panel->add(pressed);
    std::static_pointer_cast<GraphicButton>(panel->getChildAt(1))->setStatus(ButtonStatus::OVER);
    panel->setPosition(20, 230);
    ground::addChild(panel);

    auto group = create<ExpandButton>("Tour_Open");
    group->addButton("Home");
    group->addButton("History_Back");
    group->setPosition(240, 250);
    ground::addChild(group);

    auto sizes = create<PullDown>();
    for (const char* label : {"10", "12", "14", "18"}) sizes->addItem(std::make_shared<IPullDown::Item>(label));
    sizes->setSelectedIndex(1);
    sizes->setSize(60, 20);
    sizes->setPosition(300, 240);
    sizes->render();
    ground::addChild(sizes);

    auto fonts = create<PullDown>();
    for (const char* label : {"Serif", "Sans", "Mono"}) fonts->addItem(std::make_shared<IPullDown::Item>(label));
    fonts->setSelectedIndex(2);
    fonts->setSize(120, 20);
    fonts->setPosition(380, 240);
    fonts->render();
    ground::addChild(fonts);
    // The bar and the group were sized off the stage.
    session.driver.runRenderPass(true);

    // The group expanded by a long press on its icon, the fonts open with a
    // row under the pointer.
    session.driver.pointerMove(240, 250);
    session.driver.pointerDown(240, 250);
    session.driver.advance(ExpandButton::LONG_PRESS_MS);
    session.driver.pointerUp(240, 250);
    session.driver.runFrames(80);
    session.driver.click(420, 250);
    ASSERT_TRUE(fonts->opened());
    session.driver.pointerMove(420, 210);
    session.driver.runFrame();
    EXPECT_TRUE(session.newRecords().empty());

    const QImage shot = session.driver.render().copy(0, 160, 520, 160);
    QDir().mkpath("screenshots");
    EXPECT_TRUE(shot.save("screenshots/menus.png"));
    // Drawn, not blank: the bar is darker than the ground, the open rows white.
    EXPECT_LT(qGray(shot.pixel(25, 75)), qGray(0xDCE3EA) - 60);
    EXPECT_EQ(shot.pixel(490, 25), 0xFFFFFFFF);
    EXPECT_NE(shot.pixel(490, 45), 0xFFFFFFFF);
    // The group's background above its icon, the ground beside it.
    EXPECT_NE(shot.pixel(240, 45), shot.pixel(260, 45));

    group->finalize();
}

} // namespace
