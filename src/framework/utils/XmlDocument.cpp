#include "framework/utils/XmlDocument.h"

#include <set>

namespace {

bool isXmlChar(unsigned long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void appendUtf8(std::string& out, unsigned long c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decodes the five predefined entities and numeric references. Any other
// reference, or a bare "&", makes the text malformed: entities would need a
// DTD, which is refused.
bool decodeReferences(std::string_view raw, std::string& out, std::string& error) {
    out.clear();
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        size_t end = raw.find(';', i);
        if (end == std::string_view::npos) {
            error = "bare '&' in text";
            return false;
        }
        std::string_view ref = raw.substr(i + 1, end - i - 1);
        if (ref == "lt") out += '<';
        else if (ref == "gt") out += '>';
        else if (ref == "amp") out += '&';
        else if (ref == "apos") out += '\'';
        else if (ref == "quot") out += '"';
        else if (ref.size() >= 2 && ref[0] == '#') {
            bool hex = ref[1] == 'x';
            std::string_view digits = ref.substr(hex ? 2 : 1);
            unsigned long code = 0;
            bool valid = !digits.empty() && digits.size() <= 8;
            for (char ch : digits) {
                int d = -1;
                if (ch >= '0' && ch <= '9') d = ch - '0';
                else if (hex && ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
                else if (hex && ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
                if (d < 0) { valid = false; break; }
                code = code * (hex ? 16 : 10) + unsigned(d);
            }
            if (!valid || !isXmlChar(code)) {
                error = "invalid character reference &" + std::string(ref) + ";";
                return false;
            }
            appendUtf8(out, code);
        } else {
            error = "undeclared entity &" + std::string(ref) + ";";
            return false;
        }
        i = end;
    }
    return true;
}

std::string_view prefixOf(std::string_view name) {
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

bool prefixBound(pugi::xml_node el, std::string_view prefix) {
    if (prefix == "xml" || prefix == "xmlns") return true;
    std::string attr = "xmlns:" + std::string(prefix);
    for (; el && el.type() == pugi::node_element; el = el.parent())
        if (el.attribute(attr.c_str())) return true;
    return false;
}

bool checkElement(pugi::xml_node el, std::string& decoded, std::string& error) {
    std::set<std::string_view> seen;
    for (pugi::xml_attribute a = el.first_attribute(); a; a = a.next_attribute()) {
        std::string_view name = a.name();
        if (!seen.insert(name).second) {
            error = "duplicate attribute " + std::string(name);
            return false;
        }
        if (std::string_view(a.value()).find('<') != std::string_view::npos) {
            error = "'<' in attribute value";
            return false;
        }
        if (!decodeReferences(a.value(), decoded, error)) return false;
        a.set_value(decoded.c_str());
        std::string_view p = prefixOf(name);
        if (!p.empty() && p != "xmlns" && !prefixBound(el, p)) {
            error = "unbound prefix " + std::string(p);
            return false;
        }
    }
    std::string_view p = prefixOf(el.name());
    if (!p.empty() && !prefixBound(el, p)) {
        error = "unbound prefix " + std::string(p);
        return false;
    }
    return true;
}

// Walks the tree once, without recursion (replies may nest deeply): decodes
// references in texts and attribute values and checks what the XML rules
// ask beyond pugixml's parse.
bool checkAndDecode(pugi::xml_node top, std::string& error) {
    std::string decoded;
    for (pugi::xml_node n = top.first_child(); n;) {
        if (n.type() == pugi::node_pcdata) {
            if (!decodeReferences(n.value(), decoded, error)) return false;
            n.set_value(decoded.c_str());
        } else if (n.type() == pugi::node_element) {
            if (!checkElement(n, decoded, error)) return false;
            if (n.first_child()) {
                n = n.first_child();
                continue;
            }
        }
        while (n != top && !n.next_sibling()) n = n.parent();
        if (n == top) break;
        n = n.next_sibling();
    }
    return true;
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

} // namespace

XmlParseResult XmlDocument::parse(std::string_view text) {
    auto doc = std::make_shared<pugi::xml_document>();
    // A fragment parse lets text without elements through; escapes are
    // decoded by us so that unknown entities are caught.
    const unsigned options =
        ((pugi::parse_default | pugi::parse_doctype) & ~pugi::parse_escapes) | pugi::parse_fragment;
    pugi::xml_parse_result parsed = doc->load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    XmlParseResult result;
    if (!parsed) {
        result.error = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        return result;
    }
    int elements = 0;
    bool text_beside = false;
    for (pugi::xml_node n : doc->children()) {
        if (n.type() == pugi::node_doctype) {
            result.error = "a DOCTYPE is not accepted";
            return result;
        }
        if (n.type() == pugi::node_element) ++elements;
        if ((n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) && !isBlank(n.value())) text_beside = true;
    }
    if (elements > 1) {
        result.error = "more than one root element";
        return result;
    }
    if (elements == 1 && text_beside) {
        result.error = "text beside the root element";
        return result;
    }
    if (!checkAndDecode(doc->root(), result.error)) return result;
    // Text without elements leaves an empty document behind.
    if (elements == 0) doc->reset();
    else
        for (pugi::xml_node n = doc->first_child(); n;) {
            pugi::xml_node next = n.next_sibling();
            if (n.type() != pugi::node_element) doc->remove_child(n);
            n = next;
        }
    result.document = XmlDocument(std::move(doc));
    return result;
}

XmlDocument XmlDocument::create(std::string_view rootName) {
    auto doc = std::make_shared<pugi::xml_document>();
    doc->append_child(std::string(rootName).c_str());
    return XmlDocument(std::move(doc));
}

XmlNode XmlDocument::root() const {
    if (!doc_) return {};
    return XmlNode(doc_, doc_->document_element());
}

XmlDocument XmlDocument::copy() const {
    if (!doc_) return {};
    auto doc = std::make_shared<pugi::xml_document>();
    if (pugi::xml_node root = doc_->document_element()) doc->append_copy(root);
    return XmlDocument(std::move(doc));
}

std::string XmlDocument::markup() const {
    if (!doc_) return {};
    return root().markup();
}
