#pragma once

#include "content/BookDocumentLoader.h"
#include "framework/content/ITOC.h"

#include <memory>
#include <string>

class Book;

// A book's table of contents: the document its guide names "other.ncx",
// loaded at most once. Announces "init" when it is in, or BookEvent
// "loadFailed" (after "xmlParsingError" for a document that does not parse).
class TOC : public BookDocumentLoader, public ITOC {
public:
    explicit TOC(std::weak_ptr<Book> book);

    std::shared_ptr<Book> book() const { return _book.lock(); }
    int navPointsCount() const { return _count; }

    // Without a document: the title of the book's metadata.
    std::string title() const override;
    std::shared_ptr<INavPoint> getNavPointByOrder(int order) const override;
    std::shared_ptr<INavPoint> getNavPointByFileName(const std::string& fileName) const override;
    std::shared_ptr<INavPoint> getNavPointByItem(const IManifestItem& item) const override;
    std::shared_ptr<INavPoint> getNavPointByID(const std::string& id) const override;
    std::optional<NavPointList> getNavPointsByType(int type) const override;
    std::optional<NavPointList> getNavPointsByLevel(int level) const override;

    void finalize() override;

protected:
    bool _checkXMLStructure(const XmlDocument& document) override;
    void _onLoaded() override;

private:
    XmlNode navMap() const;
    std::string ns() const;
    // The first navPoint at any depth below navMap for which match holds.
    std::shared_ptr<INavPoint> find(const std::function<bool(const XmlNode&)>& match) const;

    std::weak_ptr<Book> _book;
    int _count = 0;
};
