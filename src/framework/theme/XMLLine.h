#pragma once

#include "framework/theme/StyleItem.h"
#include "runtime/display/GraphicsStyle.h"

#include <cstdint>

class StyleLog;
namespace rt { class Graphics; }

// A line: the "line" child's width, colour and alpha. Width 0 is a hairline.
class XMLLine : public StyleItem {
public:
    XMLLine() = default;
    XMLLine(XmlNode src, const StyleLog* log);

    std::int32_t color() const { return _color; }
    double alpha() const { return _alpha; }
    double width() const { return _width; }

    rt::LineStyle toLineStyle() const;
    void lineStyle(rt::Graphics& graphics) const;

private:
    std::int32_t _color = 0;
    double _alpha = 0;
    double _width = 0;
};
