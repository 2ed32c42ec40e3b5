#pragma once

#include "framework/utils/XmlNode.h"

#include <string>
#include <string_view>

class StyleLog;

// What every style item shares: its item element and the extra attributes
// its consumer reads from it ("ellipse", "arrowWidth"...). A default-made
// item stands for one that was not found: it reads as an item without its
// value child and reports nothing more.
class StyleItem {
public:
    bool found() const { return !_src.isNull(); }
    // The attribute's text, "" when missing; numbers are read with StyleValue.
    std::string getAttribute(std::string_view name) const { return _src.attribute(name); }
    const XmlNode& element() const { return _src; }

protected:
    StyleItem() = default;
    explicit StyleItem(XmlNode src) : _src(std::move(src)) {}

    // The value child of a found item; its absence is reported as
    // "Style[.<name>] not found." from the item's constructor.
    XmlNode _valueChild(std::string_view name, const char* cls, const StyleLog* log) const;

    XmlNode _src;
};
