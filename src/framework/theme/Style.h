#pragma once

#include "framework/theme/XMLFill.h"
#include "framework/theme/XMLFilter.h"
#include "framework/theme/XMLGradient.h"
#include "framework/theme/XMLLine.h"
#include "framework/theme/XMLTextFormat.h"
#include "framework/utils/XmlNode.h"

#include <memory>
#include <string_view>

class StyleLog;

// A handle on one node of a style document and the head class it borrows.
// Items are looked up in the node first, then in the class. Lookups always
// give something to draw with: a miss is reported once and gives a
// not-found result (found() false) whose items read neutral and report
// nothing more.
class Style {
public:
    // A style that was not found.
    Style() = default;
    Style(XmlNode src, XmlNode styleClass, std::shared_ptr<const StyleLog> log);
    // The node with the head class its own "class" attribute names, looked
    // up in the node's own document.
    static Style fromNode(const XmlNode& node, std::shared_ptr<const StyleLog> log);

    bool found() const { return !_src.isNull(); }
    const XmlNode& node() const { return _src; }
    // Null when the node borrows no class.
    const XmlNode& styleClass() const { return _class; }

    XMLGradient getGradientByID(std::string_view id) const;
    XMLFill getFillByID(std::string_view id) const;
    XMLLine getLineByID(std::string_view id) const;
    XMLTextFormat getTextFormatByID(std::string_view id) const;
    XMLFilter getFilterByID(std::string_view id) const;

    // A node below this one, searched in the node, then in its class; the
    // node found borrows only its own class, not the one it was found in.
    Style getStyle(std::string_view path) const;

private:
    XmlNode _getStyle(std::string_view id, std::string_view type) const;

    XmlNode _src;
    XmlNode _class;
    std::shared_ptr<const StyleLog> _log;
};
