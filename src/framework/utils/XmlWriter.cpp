#include "framework/utils/XmlWriter.h"

#include <string_view>

namespace {

void reference(std::string& out, unsigned char c) {
    out += "&#";
    out += std::to_string(c);
    out += ';';
}

bool blanks(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Texts side by side are read back as one, and a text of blanks alone is
// dropped by the parse: whether to write references is decided for them all.
bool blankRun(pugi::xml_node text) {
    bool any = false;
    for (; text && text.type() == pugi::node_pcdata; text = text.next_sibling()) {
        if (!blanks(text.value())) return false;
        any = any || *text.value();
    }
    return any;
}

void writeText(std::string& out, std::string_view text, bool byReferences) {
    if (byReferences) {
        for (char c : text) reference(out, static_cast<unsigned char>(c));
        return;
    }
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': reference(out, '\r'); break;
        default: out += c;
        }
    }
}

void writeAttributeValue(std::string& out, std::string_view value) {
    for (char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        case '\t':
        case '\n':
        case '\r': reference(out, static_cast<unsigned char>(c)); break;
        default: out += c;
        }
    }
}

// "]]>" cannot stand inside a CDATA section: it ends one and opens the next.
void writeCData(std::string& out, std::string_view text) {
    out += "<![CDATA[";
    for (std::size_t end; (end = text.find("]]>")) != std::string_view::npos; text.remove_prefix(end + 2)) {
        out.append(text.substr(0, end + 2));
        out += "]]><![CDATA[";
    }
    out.append(text);
    out += "]]>";
}

void openElement(std::string& out, const pugi::xml_node& el) {
    out += '<';
    out += el.name();
    for (pugi::xml_attribute a = el.first_attribute(); a; a = a.next_attribute()) {
        out += ' ';
        out += a.name();
        out += "=\"";
        writeAttributeValue(out, a.value());
        out += '"';
    }
    out += el.first_child() ? ">" : "/>";
}

void closeElement(std::string& out, const pugi::xml_node& el) {
    out += "</";
    out += el.name();
    out += '>';
}

} // namespace

std::string XmlWriter::markup(const pugi::xml_node& element) {
    std::string out;
    if (!element) return out;
    bool blankText = false;
    for (pugi::xml_node n = element;;) {
        switch (n.type()) {
        case pugi::node_element: openElement(out, n); break;
        case pugi::node_pcdata:
            if (n.previous_sibling().type() != pugi::node_pcdata) blankText = blankRun(n);
            writeText(out, n.value(), blankText);
            break;
        case pugi::node_cdata: writeCData(out, n.value()); break;
        default: break;  // the parse keeps nothing else inside elements
        }
        if (n.type() == pugi::node_element && n.first_child()) {
            n = n.first_child();
            continue;
        }
        // Up until a sibling is left, closing each element on the way.
        while (n != element && !n.next_sibling()) {
            n = n.parent();
            closeElement(out, n);
        }
        if (n == element) break;
        n = n.next_sibling();
    }
    return out;
}
