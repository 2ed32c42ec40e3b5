/*
 * Reads a line's colour, alpha and width at construction and converts them to a line style
 * whenever one is asked for.
 */
#include "framework/theme/XMLLine.h"

#include "framework/theme/StyleValue.h"
#include "runtime/display/Graphics.h"

XMLLine::XMLLine(XmlNode src, const StyleLog* log) : StyleItem(std::move(src)) {
    XmlNode line = _valueChild("line", "XMLLine", log);
    _color = StyleValue::integer(line.attribute("color"));
    _alpha = StyleValue::real(line.attribute("alpha"));
    _width = StyleValue::real(line.attribute("width"));
}

// A NaN width becomes 0, which is still a hairline, whereas a NaN alpha makes the line fully
// transparent.
rt::LineStyle XMLLine::toLineStyle() const {
    rt::LineStyle style;
    style.thickness = StyleValue::drawable(_width);
    style.color = static_cast<rt::Rgb>(_color);
    style.alpha = StyleValue::drawable(_alpha);
    return style;
}

void XMLLine::lineStyle(rt::Graphics& graphics) const { graphics.lineStyle(toLineStyle()); }
