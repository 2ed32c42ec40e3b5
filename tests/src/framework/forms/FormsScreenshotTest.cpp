// A form and bubbles drawn headless from the sample theme, saved as a
// picture beside the test executable (screenshots/forms.png) to be looked at.
#include "../display/GroundTestSupport.h"

#include "forms/FormsManager.h"
#include "framework/core/create.h"
#include "framework/forms/BubbleForm.h"
#include "framework/forms/UForm.h"
#include "runtime/display/Sprite.h"
#include "runtime/text/TextField.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace {

std::shared_ptr<rt::TextField> label(const std::string& text, double width) {
    auto field = std::make_shared<rt::TextField>();
    field->setDefaultTextFormat(UIObject::themeStyle("common.label").getTextFormatByID("text").toTextFormat());
    field->setText(text);
    field->setWidth(width);
    field->setHeight(20);
    field->setSelectable(false);
    return field;
}

// A row of the form's list: a swatch and a caption.
std::shared_ptr<rt::Sprite> row(int index, double width) {
    // Rows are 28 high and stack by index, so row 3 sits at y 84. The fourteen rows the test adds
    // come to 392, more than the body's 272, which gives the form something to scroll.
    auto sprite = std::make_shared<rt::Sprite>();
    auto& g = sprite->graphics();
    // Even rows are white, and the test's pixel check on the first row relies on that.
    g.beginFill(index % 2 ? 0xE4EBF2 : 0xFFFFFF);
    g.drawRect(0, 0, width, 28);
    g.endFill();
    g.beginFill(0x5B7FA3);
    g.drawRoundRect(6, 6, 16, 16, 6);
    g.endFill();
    auto caption = label("Bookmark " + std::to_string(index + 1) + ", page " + std::to_string(index * 7 + 3),
                         width - 40);
    caption->setPosition(30, 4);
    sprite->addChild(caption);
    sprite->setY(index * 28);
    return sprite;
}

TEST(FormsScreenshotTest, AFormAndBubblesFromTheSampleTheme) {
    ui_test::GroundSession session;
    ground::setThemeManager(::themeManager);
    ::formsManager = std::make_shared<FormsManager>();

    auto form = create<UForm>();
    form->setAutoHide(false);
    form->setPosition(40, 60);
    ground::addChild(form);
    // Sized before the rows are made, because they take their width from the body: 320 less 4 on
    // either side is 312.
    form->setSize(320, 300);
    form->setTitle("Bookmarks");
    form->setVerticalMove(true);
    form->setShowScrollBarV(true);
    for (int i = 0; i < 14; ++i) form->addBodyChild(row(i, form->bodyArea().width));
    form->show();

    // An upward form beside it, as panels at the bottom show them.
    auto upward = create<UForm>();
    upward->setAutoHide(false);
    upward->setPosition(40, 560);
    // Added but not shown through show(), since showing one UForm hides the one shown before it.
    ground::addChild(upward);
    // The negative height puts the rectangle above the origin: y 440 to 560 on the stage, with the
    // handle at the top.
    upward->setSize(320, -120);
    upward->setTitle("Resources");
    upward->addBodyChild(label("A form of negative height grows upward.", 280));
    session.driver.runRenderPass();

    // Bubbles pointing at two buttons-to-be.
    auto source = std::make_shared<rt::Sprite>();
    source->graphics().beginFill(0x3A5A78);
    source->graphics().drawRoundRect(0, 0, 40, 40, 10);
    source->graphics().endFill();
    source->setPosition(560, 300);
    ground::addChild(source);
    auto up = create<BubbleForm>(source);
    up->setSize(220, 90);
    // The tip lies 40 from the left edge, so with the tip at (580, 296) the rectangle spans x 540
    // to 760 and, above the arrow's 8, y 198 to 288.
    up->setArrowX(40);
    up->addBodyChild(label("A bubble above its source", 200))->setPosition(BubbleForm::INNER_BORDER_WIDTH, 4);
    up->show({580, 296});
    auto down = create<BubbleForm>(source);
    down->setDirection(FormDirection::DOWN);
    down->setSize(220, 70);
    down->addBodyChild(label("And one below it", 200))->setPosition(BubbleForm::INNER_BORDER_WIDTH, 4);
    down->show({580, 344});
    auto child = create<BubbleForm>(nullptr, up);
    child->setDirection(FormDirection::DOWN);
    child->setSize(120, 40);
    child->addBodyChild(label("A child bubble", 110))->setPosition(BubbleForm::INNER_BORDER_WIDTH, 2);
    // In the parent bubble's coordinates, whose origin is its tip: (680, 236) on the stage.
    child->show({100, -60});

    // The pointer over the form fades its bar in.
    session.driver.pointerMove(200, 250);
    // Long enough for the bar to reach full alpha; its colour is checked below.
    session.driver.advance(17 * 43);
    session.driver.runFrame();

    const QImage image = session.driver.render();
    const QString dir = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(dir);
    const QString path = dir + "/forms.png";
    ASSERT_TRUE(session.driver.savePng(path.toStdString()));
    std::cout << "screenshot: " << path.toStdString() << "\n";

    // The handle's blue, the first row's white, the bar's handle over the
    // body's right edge, the bubble's white over the stage.
    const QColor handle = image.pixelColor(200, 70);
    EXPECT_GT(handle.blue(), handle.red() + 40);
    // The body starts at y 84, so this is halfway down the first row. The mask drops the alpha
    // byte.
    EXPECT_EQ(image.pixel(200, 60 + 24 + 14) & 0xFFFFFF, 0xFFFFFFu);
    // The point (346, 104) still lies over the white first row, so a blue surplus there can only
    // come from the bar.
    const QColor bar = image.pixelColor(40 + 320 - 4 - 10, 60 + 24 + 20);
    EXPECT_GT(bar.blue(), bar.red() + 40);
    // Below the caption, which ends at y 224, and left of the child bubble, which starts at x 620.
    const QColor bubble = image.pixelColor(600, 230);
    EXPECT_GT(bubble.red(), 240);

    // The child goes first: hiding its parent takes it off the stage but leaves it attached.
    for (auto& b : {child, up, down}) {
        b->hide();
        b->finalize();
    }
    for (auto& f : {form, upward}) {
        f->finalize();
        // Finalising ends a form's listening but leaves it in its parent, so it is removed here.
        ground::removeChild(f);
    }
    ::formsManager.reset();
}

} // namespace
