/*
 * Finds nodes by stepping through child elements: one segment at a time for a path, one pass over
 * the head for a class.
 */
#include "framework/theme/StylePath.h"

XmlNode StylePath::walk(const XmlNode& start, std::string_view path) {
    XmlNode node = start;
    if (path.empty()) return node;
    size_t from = 0;
    while (!node.isNull()) {
        size_t dot = path.find('.', from);
        // For "a.b" the first turn takes "a" and moves from to 2; the second finds no further dot,
        // takes "b" and stops.
        node = node.child(path.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from));
        if (dot == std::string_view::npos) break;
        from = dot + 1;
    }
    return node;
}

XmlNode StylePath::headClass(const XmlDocument& document, std::string_view name) {
    for (const XmlNode& cls : document.root().child("head").children())
        if (cls.hasAttribute("name") && cls.attribute("name") == name) return cls;
    return {};
}
