/*
 * Builds, parses and copies whole documents on top of pugixml. Parsing runs in stages, each of
 * which can end it with an error: the scan of the raw text, pugixml's own parse, then a look at
 * the top-level nodes; only then is the tree reduced to its root element. The tree sits behind a
 * shared pointer, so node handles taken from root keep it alive.
 */
#include "framework/utils/XmlDocument.h"

#include "framework/utils/XmlChars.h"
#include "framework/utils/XmlScan.h"

namespace {

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

} // namespace

XmlParseResult XmlDocument::parse(std::string_view text) {
    XmlParseResult result;
    // What pugixml lets through (characters and references XML refuses,
    // unbound prefixes, attributes twice) is caught before it builds a tree.
    XmlScan::Findings found;
    if (!XmlScan::check(text, result.error, &found)) return result;
    auto doc = std::make_shared<pugi::xml_document>();
    // A fragment parse lets text without elements through; the references
    // it decodes were checked by the scan.
    const unsigned options = pugi::parse_default | pugi::parse_doctype | pugi::parse_fragment;
    pugi::xml_parse_result parsed = doc->load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!parsed) {
        result.error = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        return result;
    }
    int elements = 0;
    bool text_beside = false;
    for (pugi::xml_node n : doc->children()) {
        // The parse_doctype option makes a DOCTYPE show up as a node here; pugixml's default
        // options would skip it silently.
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
    // A numeric reference to a blank is decoded by now and passes isBlank, so the scan's finding
    // is needed as well.
    if (elements == 1 && (text_beside || found.referenceOutsideElements)) {
        result.error = "text beside the root element";
        return result;
    }
    // Text without elements leaves an empty document behind.
    if (elements == 0) doc->reset();
    else
        for (pugi::xml_node n = doc->first_child(); n;) {
            // Fetched first, because remove_child destroys n.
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
    // Only the root element is copied, so elements set aside by XmlNode's removals stay behind.
    // Without a root the copy is an empty document, not a null one.
    if (pugi::xml_node root = doc_->document_element()) doc->append_copy(root);
    return XmlDocument(std::move(doc));
}

std::string XmlDocument::markup() const {
    if (!doc_) return {};
    return root().markup();
}
