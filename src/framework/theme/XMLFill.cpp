/*
 * Reads a solid colour and alpha once at construction and hands them to the graphics on demand; a
 * NaN alpha is drawn as 0, fully transparent.
 */
#include "framework/theme/XMLFill.h"

#include "framework/theme/StyleValue.h"
#include "runtime/display/Graphics.h"

XMLFill::XMLFill(XmlNode src, const StyleLog* log) : StyleItem(std::move(src)) {
    XmlNode color = _valueChild("color", "XMLFill", log);
    _color = StyleValue::integer(color.attribute("color"));
    _alpha = StyleValue::real(color.attribute("alpha"));
}

void XMLFill::beginFill(rt::Graphics& graphics) const {
    graphics.beginFill(static_cast<rt::Rgb>(_color), StyleValue::drawable(_alpha));
}
