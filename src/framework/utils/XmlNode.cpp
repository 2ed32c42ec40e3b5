/*
 * Reads and changes a pugixml tree through handles that pair a node with a shared pointer to its
 * document. Element queries walk the live tree and wrap each match with the same document. Setters
 * that write a name or text check it first; elements taken out are moved under a holder element
 * beside the root, which parent hides. Namespaces are not stored but looked up from the xmlns
 * attributes at each query, so moving an element can change its namespace.
 */
#include "framework/utils/XmlNode.h"

#include "framework/utils/XmlChars.h"
#include "framework/utils/XmlDocument.h"
#include "framework/utils/XmlWriter.h"

namespace {

constexpr std::string_view XML_NS = "http://www.w3.org/XML/1998/namespace";

std::string_view localOf(std::string_view name) {
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view prefixOf(std::string_view name) {
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

// The URI bound to prefix at el ("" prefix: the default namespace).
std::optional<std::string_view> resolve(pugi::xml_node el, std::string_view prefix) {
    if (prefix == "xml") return XML_NS;
    std::string attr = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    // The nearest declaration wins. For an element taken out of the tree the walk goes on to the
    // holder, so prefixes declared on its former ancestors count as unbound.
    for (; el && el.type() == pugi::node_element; el = el.parent())
        if (pugi::xml_attribute a = el.attribute(attr.c_str())) return std::string_view(a.value());
    if (prefix.empty()) return std::string_view();
    return std::nullopt;
}

// Removed elements are moved here, after the root element, rather than
// freed, so handles that still point at them stay valid.
constexpr const char* DETACHED = "#detached";

// A # cannot start an XML name, so no parsed element looks like the holder; the place directly
// under the document is checked as well.
bool isDetachedHolder(const pugi::xml_node& n) {
    return n.type() == pugi::node_element && n.parent().type() == pugi::node_document &&
           std::string_view(n.name()) == DETACHED;
}

pugi::xml_node detachedHolder(pugi::xml_document& doc) {
    // The holder is appended last when first needed, so the search starts from the end, and
    // document_element still finds the root first. What it holds is freed with the document.
    for (pugi::xml_node n = doc.last_child(); n; n = n.previous_sibling())
        if (isDetachedHolder(n)) return n;
    return doc.append_child(DETACHED);
}

// An unbound prefix reads the same as no namespace here; namespaceForPrefix keeps the two apart.
std::string_view namespaceOf(pugi::xml_node el) {
    return resolve(el, prefixOf(el.name())).value_or(std::string_view());
}

} // namespace

// A null node drops the document too, so a null handle keeps nothing alive and its document() is
// null.
XmlNode::XmlNode(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node node)
    : doc_(node ? std::move(doc) : nullptr), node_(node) {}

std::string XmlNode::name() const { return node_.name(); }
std::string XmlNode::localName() const { return std::string(localOf(node_.name())); }
std::string XmlNode::prefix() const { return std::string(prefixOf(node_.name())); }

std::string XmlNode::namespaceURI() const {
    if (!node_) return {};
    return std::string(namespaceOf(node_));
}

std::optional<std::string> XmlNode::namespaceForPrefix(std::string_view prefix) const {
    if (!node_) return std::nullopt;
    auto uri = resolve(node_, prefix);
    if (!uri) return std::nullopt;
    return std::string(*uri);
}

std::string XmlNode::qualifiedName() const {
    std::string ns = namespaceURI();
    return ns.empty() ? localName() : ns + "::" + localName();
}

bool XmlNode::hasAttribute(std::string_view name) const {
    return bool(node_.attribute(std::string(name).c_str()));
}

std::string XmlNode::attribute(std::string_view name) const {
    return node_.attribute(std::string(name).c_str()).value();
}

std::vector<std::pair<std::string, std::string>> XmlNode::attributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (pugi::xml_attribute a : node_.attributes()) out.emplace_back(a.name(), a.value());
    return out;
}

std::string XmlNode::text() const {
    std::string out;
    for (pugi::xml_node c : node_.children())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

std::string XmlNode::contentText() const { return hasChildElements() ? markup() : text(); }

std::string XmlNode::markup() const { return XmlWriter::markup(node_); }

// An element directly under the holder reports no parent, just like the root, so a climb ends
// there.
XmlNode XmlNode::parent() const {
    pugi::xml_node p = node_.parent();
    return p.type() == pugi::node_element && !isDetachedHolder(p) ? wrap(p) : XmlNode();
}

XmlDocument XmlNode::document() const { return XmlDocument(doc_); }

bool XmlNode::hasChildElements() const {
    for (pugi::xml_node c : node_.children())
        if (c.type() == pugi::node_element) return true;
    return false;
}

// An element that follows one element and some text has index 1. An element that was itself
// removed gives -1, since its parent is null.
int XmlNode::childIndex() const {
    if (parent().isNull()) return -1;
    int index = 0;
    for (pugi::xml_node s = node_.previous_sibling(); s; s = s.previous_sibling())
        if (s.type() == pugi::node_element) ++index;
    return index;
}

bool XmlNode::matches(const pugi::xml_node& el, std::string_view local, std::string_view nsURI) const {
    return localOf(el.name()) == local && namespaceOf(el) == nsURI;
}

template <class Pred> std::vector<XmlNode> XmlNode::collectChildren(Pred pred) const {
    std::vector<XmlNode> out;
    for (pugi::xml_node c : node_.children())
        if (c.type() == pugi::node_element && pred(c)) out.push_back(wrap(c));
    return out;
}

// Walks in document order without recursion, so deep nesting costs no stack.
template <class Pred> std::vector<XmlNode> XmlNode::collectDescendants(Pred pred) const {
    std::vector<XmlNode> out;
    if (!node_) return out;
    // Take node_ with the children b and d, and c inside b: b and c are visited, c has no sibling,
    // so the walk climbs to b and steps to d; after d it climbs to node_ and stops. The test
    // against node_ keeps it out of node_'s own siblings.
    for (pugi::xml_node c = node_.first_child(); c;) {
        if (c.type() == pugi::node_element && pred(c)) out.push_back(wrap(c));
        if (c.first_child()) {
            c = c.first_child();
            continue;
        }
        while (c && c != node_ && !c.next_sibling()) c = c.parent();
        if (!c || c == node_) break;
        c = c.next_sibling();
    }
    return out;
}

std::vector<XmlNode> XmlNode::children() const {
    return collectChildren([](const pugi::xml_node&) { return true; });
}

std::vector<XmlNode> XmlNode::children(std::string_view name) const {
    return collectChildren([name](const pugi::xml_node& c) { return name == c.name(); });
}

std::vector<XmlNode> XmlNode::children(std::string_view local, std::string_view nsURI) const {
    return collectChildren([&](const pugi::xml_node& c) { return matches(c, local, nsURI); });
}

XmlNode XmlNode::child(std::string_view name) const {
    for (pugi::xml_node c : node_.children())
        if (c.type() == pugi::node_element && name == c.name()) return wrap(c);
    return {};
}

XmlNode XmlNode::child(std::string_view local, std::string_view nsURI) const {
    for (pugi::xml_node c : node_.children())
        if (c.type() == pugi::node_element && matches(c, local, nsURI)) return wrap(c);
    return {};
}

XmlNode XmlNode::childWhere(std::string_view name, std::string_view attr, std::string_view value) const {
    std::string a(attr);
    for (pugi::xml_node c : node_.children()) {
        if (c.type() != pugi::node_element || name != c.name()) continue;
        pugi::xml_attribute found = c.attribute(a.c_str());
        // An absent attribute must not match an empty value, and value() gives empty text for
        // both.
        if (found && value == found.value()) return wrap(c);
    }
    return {};
}

std::vector<XmlNode> XmlNode::descendants() const {
    return collectDescendants([](const pugi::xml_node&) { return true; });
}

std::vector<XmlNode> XmlNode::descendants(std::string_view name) const {
    return collectDescendants([name](const pugi::xml_node& c) { return name == c.name(); });
}

std::vector<XmlNode> XmlNode::descendants(std::string_view local, std::string_view nsURI) const {
    return collectDescendants([&](const pugi::xml_node& c) { return matches(c, local, nsURI); });
}

std::vector<XmlNode> XmlNode::filter(const std::function<bool(const XmlNode&)>& pred) const {
    std::vector<XmlNode> out;
    for (pugi::xml_node c : node_.children()) {
        if (c.type() != pugi::node_element) continue;
        XmlNode n = wrap(c);
        // The loop reads c's next sibling after pred returns, so pred must not move c elsewhere,
        // for instance with removeChild.
        if (pred(n)) out.push_back(std::move(n));
    }
    return out;
}

bool XmlNode::setAttribute(std::string_view name, std::string_view value) {
    // Both are checked before the attribute is added, so a refused value leaves no empty attribute
    // behind.
    if (!node_ || !XmlChars::acceptable(name) || !XmlChars::acceptable(value)) return false;
    std::string n(name);
    pugi::xml_attribute a = node_.attribute(n.c_str());
    if (!a) a = node_.append_attribute(n.c_str());
    return a.set_value(std::string(value).c_str());
}

void XmlNode::removeAttribute(std::string_view name) {
    node_.remove_attribute(std::string(name).c_str());
}

bool XmlNode::setText(std::string_view text) {
    if (!node_ || !XmlChars::acceptable(text)) return false;
    // Children of every kind go to the holder, so handles to old child elements still read their
    // content.
    pugi::xml_node holder = detachedHolder(*doc_);
    while (pugi::xml_node c = node_.first_child()) holder.append_move(c);
    if (!text.empty()) node_.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
    return true;
}

XmlNode XmlNode::appendElement(std::string_view name) {
    if (!node_ || !XmlChars::acceptable(name)) return {};
    return wrap(node_.append_child(std::string(name).c_str()));
}

// The copy takes only declarations on the element and below it along, so a prefix declared further
// up in the source is resolved anew at the new place.
XmlNode XmlNode::appendCopy(const XmlNode& element) {
    if (!node_ || !element) return {};
    // Copying an ancestor into itself would never end; copy it aside first.
    for (pugi::xml_node p = node_; p; p = p.parent())
        if (p == element.node_) {
            // The walk starts at node_ itself, so appending an element to itself comes here too.
            // The second copy belongs to this document before aside is destroyed.
            pugi::xml_document aside;
            aside.append_copy(element.node_);
            return wrap(node_.append_copy(aside.first_child()));
        }
    return wrap(node_.append_copy(element.node_));
}

XmlNode XmlNode::replaceChild(const XmlNode& oldChild, const XmlNode& element) {
    if (!node_ || !element || oldChild.node_.parent() != node_) return {};
    // Copied aside first, so element may be oldChild itself or an ancestor of this node.
    pugi::xml_document aside;
    aside.append_copy(element.node_);
    pugi::xml_node added = node_.insert_copy_before(aside.first_child(), oldChild.node_);
    // Moved last, because the insertion needs oldChild in place to mark the position.
    detachedHolder(*doc_).append_move(oldChild.node_);
    return wrap(added);
}

bool XmlNode::removeChild(const XmlNode& child) {
    // Only a direct child passes. After a removal the child's parent is the holder, so removing it
    // a second time gives false.
    if (!node_ || !child || child.node_.parent() != node_) return false;
    return bool(detachedHolder(*doc_).append_move(child.node_));
}
