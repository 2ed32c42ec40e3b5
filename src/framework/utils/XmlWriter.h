#pragma once

#include <string>

#include <pugixml.hpp>

// Writes an element and everything below it as unindented markup that the
// wrapper's parse reads back to the same tree: a CR is written as a
// reference (a raw one would come back as LF), tab, LF and CR in attribute
// values too (a raw one would come back as a blank), and a text of blanks
// alone by references (a raw one would be dropped as layout). Iterative,
// for documents of any depth.
class XmlWriter {
public:
    static std::string markup(const pugi::xml_node& element);
};
