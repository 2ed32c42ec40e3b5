#pragma once

#include "framework/utils/XmlDocument.h"
#include "framework/utils/XmlNode.h"

#include <string_view>

// The two walks of a style document: down a dotted path of node names, and
// to a named class of the document's head.
class StylePath {
public:
    StylePath() = delete;

    // From start, to the first child element named by each segment in turn;
    // null when a step finds nothing. An empty path stays at start.
    static XmlNode walk(const XmlNode& start, std::string_view path);
    // The first child of the head, whatever its element name, whose "name"
    // equals name as a whole (class names may hold dots); null when none.
    static XmlNode headClass(const XmlDocument& document, std::string_view name);
};
