/*
 * Turns a spine element into an ordered page list, a lookup from id to index and one cursor, then
 * answers queries by index, range or id. build() works on a spine that already exists because the
 * pages and the cursor are given a pointer to it. Out-of-range queries get an empty answer, not a
 * clipped one.
 */
#include "content/Spine.h"

#include "content/Book.h"
#include "content/Needle.h"
#include "content/Page.h"

std::shared_ptr<Spine> Spine::build(XmlNode element, std::weak_ptr<Book> book) {
    auto spine = XMLBase::make<Spine>(std::move(element), std::move(book));
    const XmlNode& src = spine->_src;
    const std::vector<XmlNode> entries = src.children("itemref", src.namespaceURI());
    spine->_count = static_cast<int>(entries.size());
    spine->_pages.reserve(entries.size());
    spine->_indexOfID.reserve(entries.size());
    for (const XmlNode& entry : entries) {
        const int index = static_cast<int>(spine->_pages.size());
        auto page = XMLBase::make<Page>(entry, spine, index);
        page->bind();
        // emplace leaves an existing key alone: with the idrefs a, b, a the id a stays at index 0
        // and the third page is reached by index only.
        spine->_indexOfID.emplace(page->id(), index);
        spine->_pages.push_back(std::move(page));
    }
    // Last: the cursor reads the first page and moves to its first view.
    spine->_needle = std::make_shared<Needle>(spine);
    return spine;
}

Spine::Spine(XmlNode spine, std::weak_ptr<Book> book) : XMLBase(std::move(spine)), _book(std::move(book)) {}

Spine::~Spine() = default;

std::shared_ptr<IBook> Spine::book() const { return _book.lock(); }

std::shared_ptr<INeedle> Spine::needle() const { return _needle; }

std::shared_ptr<IPage> Spine::getPage(int index) const {
    if (index < 0 || index >= static_cast<int>(_pages.size())) return nullptr;
    return _pages[static_cast<size_t>(index)];
}

std::optional<PageList> Spine::getPages(int first, int last) const {
    if (first < 0 || first > last || last >= static_cast<int>(_pages.size())) return std::nullopt;
    // Both ends are included, so first 2 and last 3 give two pages.
    return PageList(_pages.begin() + first, _pages.begin() + last + 1);
}

int Spine::getPageIndexByID(const std::string& id) const {
    auto it = _indexOfID.find(id);
    return it == _indexOfID.end() ? -1 : it->second;
}

void Spine::finalize() {
    if (_needle) _needle->finalize();
}

void Spine::_checkStructure(const XmlNode& element) {
    // One itemref is enough to pass; a spine with none is warned about and still built, with no
    // pages.
    if (element.child("itemref", element.namespaceURI()).isNull()) _warnMissing("Spine", ".itemref");
}
