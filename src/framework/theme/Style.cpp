/*
 * Resolves styled items and nested styles by searching a node first and its borrowed class second,
 * logging a miss only once both have failed. The item getters go through _getStyle and wrap
 * whatever node comes back, null included, so callers receive an object either way.
 */
#include "framework/theme/Style.h"

#include "framework/theme/StyleLog.h"
#include "framework/theme/StylePath.h"

namespace {

// Id and type must both match, so a fill and a line may share one id; the first match in document
// order wins.
XmlNode firstItem(const XmlNode& node, std::string_view id, std::string_view type) {
    for (const XmlNode& item : node.children("style"))
        if (item.attribute("id") == id && item.attribute("type") == type) return item;
    return {};
}

} // namespace

Style::Style(XmlNode src, XmlNode styleClass, std::shared_ptr<const StyleLog> log)
    : _src(std::move(src)), _class(std::move(styleClass)), _log(std::move(log)) {}

Style Style::fromNode(const XmlNode& node, std::shared_ptr<const StyleLog> log) {
    XmlNode cls;
    if (node.hasAttribute("class")) cls = StylePath::headClass(node.document(), node.attribute("class"));
    return Style(node, cls, std::move(log));
}

XmlNode Style::_getStyle(std::string_view id, std::string_view type) const {
    if (!found()) return {};
    XmlNode item = firstItem(_src, id, type);
    if (item.isNull()) item = firstItem(_class, id, type);
    if (item.isNull() && _log)
        _log->severe(StyleLog::STYLE_NOT_FOUND, CodeLocation("Style", "_getStyle"), _src.markup(), id);
    return item;
}

XMLGradient Style::getGradientByID(std::string_view id) const { return XMLGradient(_getStyle(id, "gradient")); }

XMLFill Style::getFillByID(std::string_view id) const { return XMLFill(_getStyle(id, "fill"), _log.get()); }

XMLLine Style::getLineByID(std::string_view id) const { return XMLLine(_getStyle(id, "line"), _log.get()); }

XMLTextFormat Style::getTextFormatByID(std::string_view id) const {
    return XMLTextFormat(_getStyle(id, "text"), _log.get());
}

// The filter reports when it is read later, so it shares ownership of the log; the fill, line and
// text items use theirs only while being constructed.
XMLFilter Style::getFilterByID(std::string_view id) const { return XMLFilter(_getStyle(id, "filter"), _log); }

Style Style::getStyle(std::string_view path) const {
    if (!found() || path.empty()) return {};
    XmlNode node = StylePath::walk(_src, path);
    // The whole path restarts in the class: if the node has "a" but no "a.b", the class's own
    // "a.b" is used, with no mixing of the two.
    if (node.isNull()) node = StylePath::walk(_class, path);
    if (node.isNull()) {
        if (_log) _log->severe(StyleLog::STYLE_NOT_FOUND, CodeLocation("Style", "getStyle"), std::nullopt, path);
        return {};
    }
    return fromNode(node, _log);
}
