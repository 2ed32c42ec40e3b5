/*
 * Answers navigation queries straight from the loaded document. Each lookup walks the XML again
 * and wraps a match in a new NavPoint, so two calls for the same point return different objects. A
 * document is first checked for its required parts; once it is loaded its points are counted and
 * readiness is announced.
 */
#include "content/TOC.h"

#include "content/Book.h"
#include "content/NavPoint.h"
#include "framework/content/IBookMetadata.h"
#include "framework/content/IManifestItem.h"
#include "framework/utils/NumberText.h"

TOC::TOC(std::weak_ptr<Book> book) : BookDocumentLoader(false), _book(std::move(book)) {}

// Lookups use the root's own namespace, so elements match whichever namespace the document
// declares.
std::string TOC::ns() const { return _src.root().namespaceURI(); }

XmlNode TOC::navMap() const { return _src.root().child("navMap", ns()); }

std::string TOC::title() const {
    if (_src.isNull()) {
        auto owner = _book.lock();
        auto metadata = owner ? owner->metadata() : nullptr;
        return metadata ? metadata->title() : std::string();
    }
    const std::string space = ns();
    return _src.root().child("docTitle", space).child("text", space).text();
}

std::shared_ptr<INavPoint> TOC::find(const std::function<bool(const XmlNode&)>& match) const {
    for (const XmlNode& point : navMap().descendants("navPoint", ns()))
        if (match(point)) return XMLBase::make<NavPoint>(point);
    return nullptr;
}

std::shared_ptr<INavPoint> TOC::getNavPointByOrder(int order) const {
    // Compared as numbers, not as text.
    return find([order](const XmlNode& point) { return textToNumber(point.attribute("playOrder")) == order; });
}

std::shared_ptr<INavPoint> TOC::getNavPointByFileName(const std::string& fileName) const {
    const std::string space = ns();
    return find([&](const XmlNode& point) {
        // Only the point's direct content children are tried, so a file named by a nested point
        // does not make its parent match.
        for (const XmlNode& content : point.children("content", space))
            if (content.hasAttribute("src") && content.attribute("src") == fileName) return true;
        return false;
    });
}

std::shared_ptr<INavPoint> TOC::getNavPointByItem(const IManifestItem& item) const {
    return getNavPointByFileName(item.href());
}

std::shared_ptr<INavPoint> TOC::getNavPointByID(const std::string& id) const {
    return find([&](const XmlNode& point) { return point.hasAttribute("id") && point.attribute("id") == id; });
}

std::optional<NavPointList> TOC::getNavPointsByType(int) const { return std::nullopt; }

std::optional<NavPointList> TOC::getNavPointsByLevel(int level) const {
    if (level <= 0) return std::nullopt;
    const std::string space = ns();
    std::vector<XmlNode> points = navMap().children("navPoint", space);
    // Each round swaps the points for their direct children, so level 1 runs no round and level 3
    // runs two. Going deeper than the tree ends early with an empty list, whereas a level below 1
    // gives nullopt.
    for (int depth = 1; depth < level && !points.empty(); ++depth) {
        std::vector<XmlNode> deeper;
        for (const XmlNode& point : points)
            for (XmlNode& child : point.children("navPoint", space)) deeper.push_back(std::move(child));
        points = std::move(deeper);
    }
    NavPointList out;
    out.reserve(points.size());
    for (const XmlNode& point : points) out.push_back(XMLBase::make<NavPoint>(point));
    return out;
}

bool TOC::_checkXMLStructure(const XmlDocument& document) {
    const XmlNode root = document.root();
    // The order matters: a null root ends the chain before _checkXPath would be handed it.
    const bool complete = root && _checkXPath(root, "navMap") && _checkXPath(root, "docTitle.text");
    if (!root) _warnXPath("TOC", "_checkXMLStructure", ".navMap");
    if (!complete) _fail(BookEvent::Reason::Structure, "table of contents without navMap or docTitle.text");
    return complete;
}

void TOC::_onLoaded() {
    // Counts points at every depth, not just the top level.
    _count = static_cast<int>(navMap().descendants("navPoint", ns()).size());
    _announceReady();
}

void TOC::finalize() {
    BookDocumentLoader::finalize();
    _count = 0;
}
