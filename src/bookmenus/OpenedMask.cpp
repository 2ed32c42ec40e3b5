/*
 * Fill and caption format come from the theme once, at construction; after that only size and
 * visibility change. Drawing is put off while the mask is hidden, so setSize and setShown share
 * the duty of keeping a visible mask drawn at its latest size.
 */
#include "bookmenus/OpenedMask.h"

#include "app/ServiceRegistry.h"
#include "app/_LanguageManager.h"
#include "framework/display/UIObject.h"
#include "framework/theme/StyleValue.h"
#include "runtime/text/TextField.h"

OpenedMask::OpenedMask() : _txt(std::make_shared<rt::TextField>()) {
    const Style style = UIObject::themeStyle("bookshelf.cover.opened");
    _fill = style.getFillByID("bg");
    const XMLTextFormat format = style.getTextFormatByID("caption");
    _txt->setDefaultTextFormat(format.toTextFormat());
    _txt->setAlpha(StyleValue::drawable(format.alpha()));
    _txt->setSelectable(false);
    _txt->setMouseEnabled(false);
    _txt->setAutoSize(rt::TextFieldAutoSize::Center);
    if (languageManager) _txt->setText(languageManager->getResourceString("ui.bookshelf.cover.opened").value_or(""));
    addChild(_txt);
}

void OpenedMask::setSize(double width, double height) {
    _width = width;
    _height = height;
    // A hidden mask is drawn when it is shown: a magnified row resizes it
    // every frame.
    if (visible()) redraw();
}

void OpenedMask::setShown(bool shown) {
    // Worked out before setVisible overwrites the old state; a mask already shown is not drawn
    // again.
    const bool showing = shown && !visible();
    setVisible(shown);
    if (showing) redraw();
}

void OpenedMask::redraw() {
    const double width = _width;
    const double height = _height;
    auto& g = graphics();
    g.clear();
    _fill.beginFill(g);
    g.drawRect(0, 0, width, -height);
    g.endFill();
    // For a mask of 200 by 300 and a caption of 80 by 20 this gives x 60 and y -160, so the
    // caption spans -160 to -140 around the middle at -150.
    _txt->setPosition((width - _txt->width()) / 2, (-height - _txt->height()) / 2);
}

void OpenedMask::setTextVisible(bool value) { _txt->setVisible(value); }

bool OpenedMask::textVisible() const { return _txt->visible(); }
