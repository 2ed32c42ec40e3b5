#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

class XmlDocument;

// A handle on one element of a parsed document. Handles are cheap values that
// keep their document alive; two handles on the same element compare equal.
// A null handle answers every query with nothing (empty text, no children).
//
// Names: the plain-name queries match the element name as written (with its
// prefix, if any), which is what documents without namespaces need. The
// (local, namespace) queries match the local name in a namespace URI as the
// namespace declarations in scope bind it; "" is no namespace.
class XmlNode {
public:
    XmlNode() = default;

    bool isNull() const { return !node_; }
    explicit operator bool() const { return bool(node_); }
    bool operator==(const XmlNode& other) const { return node_ == other.node_; }

    // The element's name as written ("dc:title"), its local part ("title") and
    // its prefix ("dc", or "" without one).
    std::string name() const;
    std::string localName() const;
    std::string prefix() const;
    // The URI bound to this element's prefix (or the default namespace) in
    // scope; "" for no namespace.
    std::string namespaceURI() const;
    // The URI bound to a prefix where this element stands; "" for the default
    // namespace when prefix is "", nullopt when the prefix is unbound.
    std::optional<std::string> namespaceForPrefix(std::string_view prefix) const;
    // "namespace::local", or the local name alone in no namespace.
    std::string qualifiedName() const;

    // Attributes are matched by the name as written; they carry no namespace.
    bool hasAttribute(std::string_view name) const;
    // The value, or "" when missing.
    std::string attribute(std::string_view name) const;
    std::vector<std::pair<std::string, std::string>> attributes() const;

    // The element's own text: its text and CDATA children joined, without
    // descending into child elements ("" for an empty element).
    std::string text() const;
    // A leaf's text, or the whole markup when the element has child elements.
    std::string contentText() const;
    // The element's markup, unindented.
    std::string markup() const;

    XmlNode parent() const;  // null for the root element
    XmlDocument document() const;
    bool hasChildElements() const;
    // Position among the parent's child elements, from 0; -1 for the root.
    int childIndex() const;

    std::vector<XmlNode> children() const;  // every child element
    std::vector<XmlNode> children(std::string_view name) const;
    std::vector<XmlNode> children(std::string_view local, std::string_view nsURI) const;
    // The first child element of that name, or null.
    XmlNode child(std::string_view name) const;
    XmlNode child(std::string_view local, std::string_view nsURI) const;
    // The first child element of that name whose attribute equals value.
    XmlNode childWhere(std::string_view name, std::string_view attr, std::string_view value) const;
    // Every element below this one, in document order.
    std::vector<XmlNode> descendants() const;
    std::vector<XmlNode> descendants(std::string_view name) const;
    std::vector<XmlNode> descendants(std::string_view local, std::string_view nsURI) const;
    // Child elements for which pred holds.
    std::vector<XmlNode> filter(const std::function<bool(const XmlNode&)>& pred) const;

    // Changes. Removed and replaced elements leave the tree but their
    // handles stay readable. A name or text holding a character XML refuses
    // (a control character other than tab, LF and CR, U+FFFE, U+FFFF, a
    // surrogate) or bytes that are no UTF-8 is refused: nothing changes, and
    // the setter gives false (appendElement a null handle), since no parse
    // could read it back.
    bool setAttribute(std::string_view name, std::string_view value);
    void removeAttribute(std::string_view name);
    // Replaces every child with one text.
    bool setText(std::string_view text);
    XmlNode appendElement(std::string_view name);
    // Appends a deep copy of an element of this or another document.
    XmlNode appendCopy(const XmlNode& element);
    // Replaces a child element by a deep copy of another element.
    XmlNode replaceChild(const XmlNode& oldChild, const XmlNode& element);
    bool removeChild(const XmlNode& child);

    // For the wrapper's own parts; nothing else needs the raw node.
    const pugi::xml_node& raw() const { return node_; }

private:
    friend class XmlDocument;
    XmlNode(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node node);
    XmlNode wrap(pugi::xml_node node) const { return XmlNode(doc_, node); }
    template <class Pred> std::vector<XmlNode> collectChildren(Pred pred) const;
    template <class Pred> std::vector<XmlNode> collectDescendants(Pred pred) const;
    bool matches(const pugi::xml_node& el, std::string_view local, std::string_view nsURI) const;

    std::shared_ptr<pugi::xml_document> doc_;
    pugi::xml_node node_;
};
