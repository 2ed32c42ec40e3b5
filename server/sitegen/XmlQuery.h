#pragma once

#include <pugixml.hpp>

#include <string_view>
#include <vector>

// Element lookups by local name: the site documents use default and "dc"
// namespaces, and the generator only needs to find its way, not validate them.
class XmlQuery {
public:
    static std::string_view localName(const pugi::xml_node& node);
    static pugi::xml_node child(const pugi::xml_node& parent, std::string_view name);
    static std::vector<pugi::xml_node> children(const pugi::xml_node& parent, std::string_view name);
    // Every element of that local name below node, at any depth, in document order.
    static std::vector<pugi::xml_node> descendants(const pugi::xml_node& node, std::string_view name);
};
