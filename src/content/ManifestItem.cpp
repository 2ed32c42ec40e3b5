/*
 * Ties a manifest element to its guide reference and to its book, which is held weakly so that
 * items do not keep it alive.
 */
#include "content/ManifestItem.h"

#include "content/Book.h"

ManifestItem::ManifestItem(XmlNode item, std::weak_ptr<Book> book, XmlNode guide)
    : XMLBase(std::move(item)), _book(std::move(book)), _guide(std::move(guide)) {}

std::shared_ptr<IBook> ManifestItem::book() const { return _book.lock(); }

void ManifestItem::finalize() {
    _book.reset();
    _guide = XmlNode();
}

void ManifestItem::_checkStructure(const XmlNode&) {
    for (const char* name : {"media-type", "id", "href"}) _checkAttribute("ManifestItem", name);
}
