/*
 * Walks pugixml trees matching tags without their prefix, so "dc:title" is found as "title"; a
 * null parent yields an empty result, which lets lookups be nested unchecked.
 */
#include "XmlQuery.h"

std::string_view XmlQuery::localName(const pugi::xml_node& node)
{
    // The view points into the document's own memory and must not outlive it.
    std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node XmlQuery::child(const pugi::xml_node& parent, std::string_view name)
{
    for (pugi::xml_node node : parent.children())
        if (node.type() == pugi::node_element && localName(node) == name)
            return node;
    return {};
}

std::vector<pugi::xml_node> XmlQuery::children(const pugi::xml_node& parent, std::string_view name)
{
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node node : parent.children())
        if (node.type() == pugi::node_element && localName(node) == name)
            found.push_back(node);
    return found;
}

std::vector<pugi::xml_node> XmlQuery::descendants(const pugi::xml_node& node, std::string_view name)
{
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node element : node.children()) {
        if (element.type() != pugi::node_element)
            continue;
        // Adding the element before going deeper gives document order; a match is searched too, so
        // nested elements of the same name are found.
        if (localName(element) == name)
            found.push_back(element);
        auto deeper = descendants(element, name);
        found.insert(found.end(), deeper.begin(), deeper.end());
    }
    return found;
}
