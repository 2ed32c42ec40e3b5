#pragma once

#include "framework/theme/StyleItem.h"
#include "runtime/text/TextFormat.h"

class StyleLog;

// A text format: the "text" child's font, size, colour, bold, italic and
// underline, read at each toTextFormat; its alpha is read once and applied
// by the caller to the text field, since a text format has none.
class XMLTextFormat : public StyleItem {
public:
    XMLTextFormat() = default;
    XMLTextFormat(XmlNode src, const StyleLog* log);

    double alpha() const { return _alpha; }

    // Without a "text" child: the default font and size, black, plain.
    rt::TextFormat toTextFormat() const;

private:
    double _alpha = 0;
};
