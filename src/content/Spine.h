#pragma once

#include "content/XMLBase.h"
#include "framework/content/ISpine.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Book;
class Needle;
class Page;

// A book's reading order: one page per `itemref`, and the book's one cursor
// over them, made last, at index 0 in double-page mode.
class Spine : public XMLBase, public ISpine {
public:
    // Builds the pages and the cursor; the book's manifest items must exist.
    static std::shared_ptr<Spine> build(XmlNode spine, std::weak_ptr<Book> book);

    // Made through build.
    Spine(XmlNode spine, std::weak_ptr<Book> book);
    ~Spine() override;

    std::shared_ptr<IBook> book() const override;
    std::shared_ptr<Book> owner() const { return _book.lock(); }
    std::shared_ptr<INeedle> needle() const override;
    int pagesCount() const override { return _count; }
    std::shared_ptr<IPage> getPage(int index) const override;
    std::optional<PageList> getPages(int first, int last) const override;
    int getPageIndexByID(const std::string& id) const override;

    // Finalises the cursor; the pages stay as they are.
    void finalize() override;

protected:
    void _checkStructure(const XmlNode& element) override;

private:
    std::weak_ptr<Book> _book;
    std::shared_ptr<Needle> _needle;
    std::vector<std::shared_ptr<Page>> _pages;
    int _count = 0;
    // The first entry of each idref.
    std::unordered_map<std::string, int> _indexOfID;
};
