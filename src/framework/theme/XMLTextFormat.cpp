/*
 * Builds a fresh text format from the item's text child at each call, while the alpha is taken at
 * construction, the one point where a missing child is reported.
 */
#include "framework/theme/XMLTextFormat.h"

#include "framework/theme/StyleValue.h"

XMLTextFormat::XMLTextFormat(XmlNode src, const StyleLog* log) : StyleItem(std::move(src)) {
    _alpha = StyleValue::real(_valueChild("text", "XMLTextFormat", log).attribute("alpha"));
}

rt::TextFormat XMLTextFormat::toTextFormat() const {
    rt::TextFormat format;
    XmlNode text = _src.child("text");
    if (text.isNull()) {
        const rt::TextFormat defaults = rt::TextFormat::defaults();
        format.font = defaults.font;
        format.size = defaults.size;
    } else {
        format.font = text.attribute("font");
        format.size = StyleValue::integer(text.attribute("size"));
    }
    format.color = static_cast<rt::Rgb>(StyleValue::integer(text.attribute("color")));
    // A real other than 0 and NaN sets the flag, so "0.5" means bold here, unlike the integer
    // flags of the filters.
    format.bold = StyleValue::flagFromReal(text.attribute("bold"));
    format.italic = StyleValue::flagFromReal(text.attribute("italic"));
    format.underline = StyleValue::flagFromReal(text.attribute("underline"));
    return format;
}
