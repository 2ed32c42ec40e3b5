#pragma once

#include "framework/theme/StyleItem.h"

#include <cstdint>

class StyleLog;
namespace rt { class Graphics; }

// A solid fill: the "color" child's colour and alpha.
class XMLFill : public StyleItem {
public:
    XMLFill() = default;
    XMLFill(XmlNode src, const StyleLog* log);

    std::int32_t color() const { return _color; }
    // NaN when the text is no number.
    double alpha() const { return _alpha; }

    void beginFill(rt::Graphics& graphics) const;

private:
    std::int32_t _color = 0;
    double _alpha = 0;
};
