#pragma once

// The XML wrapper's round trip as a property: any text its parse accepts,
// written and parsed again, gives the same tree. Shared by the table test
// and the fuzz target.

#include "framework/utils/XmlDocument.h"
#include "framework/utils/XmlScan.h"

#include <optional>
#include <string>
#include <string_view>

namespace xml_round_trip {

// The tree as a text: elements with their names and attributes in order,
// and the text between them, adjacent text and CDATA joined (as the
// wrapper's text() reads them). Iterative, for documents of any depth.
inline std::string treeOf(const XmlDocument& doc) {
    std::string out;
    auto sized = [&out](std::string_view text) {
        out += std::to_string(text.size());
        out += ':';
        out += text;
    };
    const pugi::xml_node top = doc.root().raw();
    if (!top) return out;
    std::string pending;  // text not yet written
    auto flush = [&] {
        if (pending.empty()) return;
        out += 'T';
        sized(pending);
        pending.clear();
    };
    for (pugi::xml_node n = top;;) {
        if (n.type() == pugi::node_element) {
            flush();
            out += '<';
            sized(n.name());
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
                out += '@';
                sized(a.name());
                sized(a.value());
            }
            out += '>';
        } else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            pending += n.value();
        }
        if (n.type() == pugi::node_element && n.first_child()) {
            n = n.first_child();
            continue;
        }
        if (n.type() == pugi::node_element) out += '/';
        while (n != top && !n.next_sibling()) {
            n = n.parent();
            flush();
            out += '/';
        }
        if (n == top) break;
        n = n.next_sibling();
    }
    return out;
}

// The elements of the tree as XmlScan lists the tags it read: name and
// attribute names, a line each, in document order.
inline std::string tagsOf(const XmlDocument& doc) {
    std::string out;
    const pugi::xml_node top = doc.root().raw();
    if (!top) return out;
    for (pugi::xml_node n = top;;) {
        if (n.type() == pugi::node_element) {
            out += n.name();
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) (out += ' ') += a.name();
            out += '\n';
            if (n.first_child()) {
                n = n.first_child();
                continue;
            }
        }
        while (n != top && !n.next_sibling()) n = n.parent();
        if (n == top) break;
        n = n.next_sibling();
    }
    return out;
}

// Nothing when the property holds for the text (or the parse refuses it);
// otherwise what went wrong. The scan that checks the text before pugixml
// parses it must also have read the same tags as pugixml.
inline std::optional<std::string> violation(std::string_view text) {
    const XmlParseResult first = XmlDocument::parse(text);
    if (!first.ok()) return std::nullopt;
    XmlScan::Findings findings;
    findings.tags = "";
    std::string error;
    if (!XmlScan::check(text, error, &findings)) return "the scan refuses what the parse accepted: " + error;
    // Elements outside the root are dropped by the parse, not by the scan.
    if (first.document->hasElements() && *findings.tags != tagsOf(*first.document))
        return "the scan read other tags: " + *findings.tags + " instead of " + tagsOf(*first.document);
    const std::string written = first.document->markup();
    const XmlParseResult second = XmlDocument::parse(written);
    if (!second.ok()) return "the written markup does not parse (" + second.error + "): " + written;
    const std::string before = treeOf(*first.document);
    const std::string after = treeOf(*second.document);
    if (before != after) return "another tree: " + before + " became " + after + " through " + written;
    if (second.document->markup() != written) return "written differently the second time: " + written;
    return std::nullopt;
}

} // namespace xml_round_trip
