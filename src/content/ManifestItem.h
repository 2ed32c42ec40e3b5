#pragma once

#include "content/XMLBase.h"
#include "framework/content/IManifestItem.h"

#include <memory>
#include <string>

class Book;

// A manifest item that is no page image (the table of contents, for one):
// the guide names it with a type other than "cover". Also the base of Paper.
class ManifestItem : public XMLBase, public virtual IManifestItem {
public:
    // Made through XMLBase::make.
    ManifestItem(XmlNode item, std::weak_ptr<Book> book, XmlNode guide = {});

    std::string id() const override { return _src.attribute("id"); }
    std::shared_ptr<IBook> book() const override;
    std::string href() const override { return _src.attribute("href"); }
    std::string mediaType() const { return _src.attribute("media-type"); }
    std::string type() const override { return _guide.attribute("type"); }
    std::string title() const override { return _guide.attribute("title"); }
    // The owning book, as the model's own classes need it.
    std::shared_ptr<Book> owner() const { return _book.lock(); }

    // Drops the book and the guide reference.
    void finalize() override;

protected:
    void _checkStructure(const XmlNode& element) override;

    std::weak_ptr<Book> _book;
    // The guide reference naming the item; null when none does.
    XmlNode _guide;
};
