/*
 * Checks the base bar for menus: where its style and button size come from, how it draws a
 * separator, and how it creates and removes buttons. SeparatedBar opens protected values to the
 * tests and draws a single separator. Created buttons are handed over without a parent, so the
 * caller has to add them, and the bar later releases only its own children. Failed theme lookups
 * are counted through the session's records.
 */
#include "UiTestSupport.h"

#include "framework/core/create.h"
#include "framework/display/ButtonAlignment.h"
#include "framework/display/ButtonType.h"
#include "framework/display/GraphicButton.h"
#include "framework/display/Menu.h"
#include "framework/display/MenuButton.h"

#include <QColor>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using ui_test::UiSession;

// A bar that draws one separator over a clear surface.
class SeparatedBar : public Menu {
public:
    using Menu::Menu;
    double separatorX = 100;
    // The lines are returned by reference, so they are valid only as long as the bar lives.
    const XMLLine& left() const { return _leftLine; }
    const XMLLine& right() const { return _rightLine; }
    double buttonWidth() const { return _buttonWidth; }

protected:
    void _draw() override {
        // Drawing adds to the surface, so without the clear each redraw would lay another pair of
        // half-transparent lines over the last and change their colour.
        graphics().clear();
        _drawSeparator(separatorX);
    }
};

TEST(MenuTest, TheStyleAndButtonSizeComeFromTheConstructor) {
    UiSession session;
    auto common = create<SeparatedBar>();
    EXPECT_EQ(common->buttonWidth(), 40);
    EXPECT_TRUE(common->style().found());
    EXPECT_EQ(common->left().color(), 0xFFFFFF);
    EXPECT_DOUBLE_EQ(common->left().alpha(), 0.4);
    EXPECT_EQ(common->right().color(), 0x000000);
    EXPECT_DOUBLE_EQ(common->right().alpha(), 0.2);

    // An extension menu passes its own style and size.
    auto extension = create<SeparatedBar>(30, 30, UIObject::themeStyle("extension.menu"));
    EXPECT_EQ(extension->buttonWidth(), 30);
    EXPECT_EQ(extension->style().node(), UIObject::themeStyle("extension.menu").node());
    EXPECT_EQ(extension->left().color(), 0xFFFFFF);
    EXPECT_TRUE(session.newRecords().empty());

    // A style without separators is reported by the lookup; its lines draw nothing.
    auto bare = create<SeparatedBar>(40, 40, UIObject::themeStyle("common.expandButton"));
    EXPECT_FALSE(bare->left().found());
    EXPECT_DOUBLE_EQ(bare->left().alpha(), 0);
    // One record stands for the missing separators, not one for each line.
    EXPECT_EQ(session.newRecords().size(), 1u);
}

// For a separator at 100, the lines run at x 99 and 100; half their width on either side gives
// 98.5 to 100.5. The round ends add the same half to 4 and 36, giving 3.5 to 36.5, a height of 33.
TEST(MenuTest, ASeparatorIsTwoLinesInsideTheSpan) {
    UiSession session;
    // Mid grey can be both lightened by the white line and darkened by the black one; on a white
    // or black ground one of them would not show.
    session.stage().setColor(0x808080);
    auto bar = create<SeparatedBar>();
    bar->setSize(200, 40);
    bar->setPosition(10, 10);
    session.stage().addChild(bar);
    // Sized off the stage: it renders at the next pass, forced here.
    session.driver.runRenderPass(true);
    // Lines 1 wide with round ends, from 4 to 36.
    EXPECT_EQ(*bar->graphics().bounds(true), (rt::Rect{98.5, 3.5, 2, 33}));

    // White at 0.4 left of the join, black at 0.2 right of it.
    const QImage shot = session.driver.render();
    const int y = 10 + 20;
    EXPECT_GT(QColor(shot.pixel(10 + 98, y)).red(), 0x80);
    EXPECT_LT(QColor(shot.pixel(10 + 100, y)).red(), 0x80);
    // Rows 2 and 38 of the bar lie beyond the lines' ends, so the ground shows unchanged.
    EXPECT_EQ(QColor(shot.pixel(10 + 98, 10 + 2)).red(), 0x80);
    EXPECT_EQ(QColor(shot.pixel(10 + 98, 10 + 38)).red(), 0x80);
}

TEST(MenuTest, CreatedButtonsComeFromTheThemeAndAreNotAdded) {
    UiSession session;
    session.registerButtonGraphics("Drawing_Pen", 30, 26);
    auto bar = create<Menu>();
    const struct {
        const char* align;
        rt::Rect hit;
        double graphicX;
    } cases[] = {{ButtonAlignment::CENTER, {-15, -13, 30, 26}, -15}, {ButtonAlignment::LEFT_TOP, {0, 0, 30, 26}, 0}};
    for (const auto& c : cases) {
        auto button = bar->createGraphicButton("Drawing_Pen", "pen", ButtonType::TOGGLE, c.align);
        ASSERT_TRUE(button) << c.align;
        EXPECT_EQ(button->parent(), nullptr);
        EXPECT_EQ(button->command(), "pen");
        EXPECT_EQ(button->type(), ButtonType::TOGGLE);
        EXPECT_EQ(button->width(), 30);
        EXPECT_EQ(button->height(), 26);
        // The button is on no stage, so it is rendered by hand before its bounds are read.
        button->render();
        EXPECT_EQ(*button->graphics().bounds(false), c.hit) << c.align;
        EXPECT_EQ(button->numChildren(), 3);
        EXPECT_EQ(button->getChildAt(0)->x(), c.graphicX) << c.align;
    }
    EXPECT_EQ(bar->createGraphicButton("Drawing_Pen")->type(), ButtonType::COMMON);
    // The base bar makes no menu buttons and returns null; a subclass overrides this to supply
    // them.
    EXPECT_EQ(bar->createMenuButton("Drawing_Pen"), nullptr);

    // Graphics the theme lacks: a button of no size and no graphics.
    auto missing = bar->createGraphicButton("Drawing_Nothing");
    EXPECT_EQ(missing->numChildren(), 0);
    EXPECT_EQ(missing->width(), 0);
    // One record for each of the normal, over and down graphics.
    EXPECT_EQ(session.newRecords().size(), 3u);
}

TEST(MenuTest, RemoveButtonReleasesOnlyTheBarsOwnChildren) {
    UiSession session;
    session.registerButtonGraphics("Home", 40, 40);
    auto bar = create<Menu>();
    auto own = bar->createGraphicButton("Home");
    bar->addChild(own);
    auto elsewhere = bar->createGraphicButton("Home");
    auto holder = std::make_shared<rt::Sprite>();
    holder->addChild(elsewhere);

    // Having been created by this bar is not enough: the button's parent is holder, so it is
    // neither finalized nor taken out.
    bar->removeButton(elsewhere);
    EXPECT_FALSE(elsewhere->finalized());
    EXPECT_EQ(elsewhere->parent(), holder.get());
    bar->removeButton(nullptr);
    EXPECT_EQ(bar->numChildren(), 1);

    // Shows whether the bar lets go: once own is reset, no other owner may keep the button alive.
    std::weak_ptr<GraphicButton> weak = own;
    bar->removeButton(own);
    EXPECT_TRUE(own->finalized());
    EXPECT_EQ(own->parent(), nullptr);
    EXPECT_EQ(bar->numChildren(), 0);
    own.reset();
    EXPECT_TRUE(weak.expired());
}

} // namespace
