#include "framework/utils/XmlDocument.h"

#include "framework/utils/XmlChars.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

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
            if (!valid || !XmlChars::allowed(code)) {
                error = "invalid character reference &" + std::string(ref) + ";";
                return false;
            }
            XmlChars::appendUtf8(out, code);
        } else {
            error = "undeclared entity &" + std::string(ref) + ";";
            return false;
        }
        i = end;
    }
    return true;
}

constexpr std::string_view XMLNS_COLON = "xmlns:";

// The prefixes declared by the elements open on the walk, counted, so that a
// name's prefix is checked in constant time however deep its element stands
// (a walk up the ancestors for every name made deep documents quadratic).
class PrefixScope {
public:
    void enter() { marks_.push_back(declared_.size()); }
    void declare(std::string_view prefix) {
        declared_.push_back(prefix);
        ++counts_[prefix];
        ++generation_;
    }
    void leave() {
        const std::size_t mark = marks_.back();
        marks_.pop_back();
        if (declared_.size() == mark) return;
        ++generation_;
        for (; declared_.size() > mark; declared_.pop_back()) {
            auto it = counts_.find(declared_.back());
            if (--it->second == 0) counts_.erase(it);
        }
    }
    bool bound(std::string_view prefix) {
        if (prefix == "xml" || prefix == "xmlns") return true;
        // Most documents use one or two prefixes throughout.
        if (generation_ != cachedGeneration_ || prefix != cachedPrefix_) {
            cachedPrefix_ = prefix;
            cachedBound_ = counts_.count(prefix) != 0;
            cachedGeneration_ = generation_;
        }
        return cachedBound_;
    }

private:
    // The names the views point into live in the document being checked.
    std::vector<std::string_view> declared_;
    std::vector<std::size_t> marks_;
    std::unordered_map<std::string_view, int> counts_;
    std::size_t generation_ = 0;
    std::size_t cachedGeneration_ = std::size_t(-1);
    std::string_view cachedPrefix_;
    bool cachedBound_ = false;
};

// Reused from element to element, so that the walk allocates next to nothing.
struct Buffers {
    std::string decoded;
    std::vector<const char*> names;
};

// Names and values are short: plain loops beat the library's string
// functions, whose set-up costs more than the scan.
const char* colonIn(const char* name) {
    for (; *name; ++name)
        if (*name == ':') return name;
    return nullptr;
}

bool declaresPrefix(const char* name) {
    for (char c : XMLNS_COLON)
        if (*name++ != c) return false;
    return *name != '\0';
}

// '<' anywhere refuses the value; '&' asks for decoding.
enum class ValueScan { Plain, References, Markup };
ValueScan scanValue(const char* value) {
    ValueScan found = ValueScan::Plain;
    for (; *value; ++value) {
        if (*value == '<') return ValueScan::Markup;
        if (*value == '&') found = ValueScan::References;
    }
    return found;
}

bool checkPrefix(const char* name, PrefixScope& scope, std::string& error) {
    const char* colon = colonIn(name);
    if (!colon) return true;
    const std::string_view prefix(name, static_cast<std::size_t>(colon - name));
    if (scope.bound(prefix)) return true;
    error = "unbound prefix " + std::string(prefix);
    return false;
}

// One pass over the attributes (declarations, markup in values, references),
// then the prefixes, which the element's own declarations bind too.
bool checkElement(pugi::xml_node el, PrefixScope& scope, Buffers& buffers, std::string& error) {
    scope.enter();
    buffers.names.clear();
    for (pugi::xml_attribute a = el.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        buffers.names.push_back(name);
        if (declaresPrefix(name)) scope.declare(name + XMLNS_COLON.size());
        const char* value = a.value();
        const ValueScan scan = scanValue(value);
        if (scan == ValueScan::Plain) continue;
        if (scan == ValueScan::Markup) {
            error = "'<' in attribute value";
            return false;
        }
        if (!decodeReferences(value, buffers.decoded, error)) return false;
        a.set_value(buffers.decoded.c_str());
    }
    for (const char* name : buffers.names)
        if (!checkPrefix(name, scope, error)) return false;
    if (!checkPrefix(el.name(), scope, error)) return false;
    if (buffers.names.size() > 1) {
        // Sorted, so that an element of many attributes stays cheap.
        auto less = [](const char* a, const char* b) { return std::strcmp(a, b) < 0; };
        auto same = [](const char* a, const char* b) { return std::strcmp(a, b) == 0; };
        std::sort(buffers.names.begin(), buffers.names.end(), less);
        auto twice = std::adjacent_find(buffers.names.begin(), buffers.names.end(), same);
        if (twice != buffers.names.end()) {
            error = "duplicate attribute " + std::string(*twice);
            return false;
        }
    }
    return true;
}

// Walks the tree once, without recursion (replies may nest deeply): decodes
// references in texts and attribute values and checks what the XML rules
// ask beyond pugixml's parse.
bool checkAndDecode(pugi::xml_node top, std::string& error) {
    PrefixScope scope;
    Buffers buffers;
    for (pugi::xml_node n = top.first_child(); n;) {
        const pugi::xml_node_type type = n.type();
        if (type == pugi::node_pcdata) {
            const char* value = n.value();
            if (scanValue(value) != ValueScan::Plain) {
                if (!decodeReferences(value, buffers.decoded, error)) return false;
                n.set_value(buffers.decoded.c_str());
            }
        } else if (type == pugi::node_element) {
            if (!checkElement(n, scope, buffers, error)) return false;
            if (pugi::xml_node child = n.first_child()) {
                n = child;
                continue;
            }
            scope.leave();
        }
        pugi::xml_node next = n.next_sibling();
        while (!next) {
            n = n.parent();
            if (n == top) return true;
            scope.leave();
            next = n.next_sibling();
        }
        n = next;
    }
    return true;
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

} // namespace

XmlParseResult XmlDocument::parse(std::string_view text) {
    XmlParseResult result;
    // Raw, as in references: pugixml lets them through, and they could not
    // be written back.
    if (const std::size_t at = XmlChars::findRefused(text); at != std::string_view::npos) {
        result.error = "character not allowed in XML at offset " + std::to_string(at);
        return result;
    }
    auto doc = std::make_shared<pugi::xml_document>();
    // A fragment parse lets text without elements through; escapes are
    // decoded by us so that unknown entities are caught.
    const unsigned options =
        ((pugi::parse_default | pugi::parse_doctype) & ~pugi::parse_escapes) | pugi::parse_fragment;
    pugi::xml_parse_result parsed = doc->load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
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
    if (!XmlChars::acceptable(rootName)) return {};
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
