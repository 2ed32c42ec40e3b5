/*
 * Presents one navigation entry, reading its id, order and target once and its label and children
 * on each call. The child lookups use the element's own namespace.
 */
#include "content/NavPoint.h"

#include "framework/utils/NumberText.h"

// _ns is declared before _href and therefore set first, which the lookup of the target needs.
NavPoint::NavPoint(XmlNode navPoint)
    : XMLBase(std::move(navPoint)), _ns(_src.namespaceURI()), _href(_src.child("content", _ns).attribute("src")),
      _id(_src.attribute("id")), _playOrder(textToInt32(_src.attribute("playOrder"))) {}

std::string NavPoint::label() const { return _src.child("navLabel", _ns).child("text", _ns).text(); }

int NavPoint::childrenCount() const { return static_cast<int>(_src.children("navPoint", _ns).size()); }

std::shared_ptr<INavPoint> NavPoint::getChildAt(int index) const {
    const std::vector<XmlNode> children = _src.children("navPoint", _ns);
    // An index outside 0 to childrenCount() - 1 gives null.
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return XMLBase::make<NavPoint>(children[static_cast<size_t>(index)]);
}

void NavPoint::_checkStructure(const XmlNode& element) {
    if (!element.child("content", _ns).hasAttribute("src")) _warnMissing("NavPoint", ".content.@src");
    _checkAttribute("NavPoint", "id");
    _checkAttribute("NavPoint", "playOrder");
    if (element.child("navLabel", _ns).child("text", _ns).isNull()) _warnMissing("NavPoint", ".navLabel.text");
}
