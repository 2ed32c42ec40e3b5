#pragma once

// Shared by the tests of the page index's views: the shelf tests' session
// (stage layers, the sample theme, the site's interface texts, an
// application folder of its own) with the thumbnails of the sample books
// copied in, and books of a page size of the test's choosing whose
// thumbnails the test writes.

#include "../bookmenus/ShelfTestSupport.h"

#include "content/TOC.h"
#include "display/ThumbnailLoader.h"
#include "framework/content/IPaper.h"

#include <QImage>

#include <fstream>

#include <string>

namespace page_index_test {

// A package of that page size with `pages` pages p01.. (page01.jpg ..), the
// first the cover, and the table of contents given.
inline std::string package(int pages, int width = 1024, int height = 1448) {
    std::string items;
    std::string spine;
    for (int i = 1; i <= pages; ++i) {
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        items += "<item id=\"p" + n + "\" href=\"page" + n + ".jpg\" media-type=\"application/x-jpg\" blockSize=\"1\"/>";
        spine += "<itemref idref=\"p" + n + "\"/>";
    }
    return "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\"><metadata "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Test book</dc:title>"
           "<dc:identifier id=\"isbn\">9780000000001</dc:identifier><dc:width>" + std::to_string(width) +
           "</dc:width><dc:height>" + std::to_string(height) + "</dc:height></metadata><manifest>"
           "<item id=\"toc\" href=\"toc.xml\" media-type=\"application/x-dtbncx+xml\"/>" + items +
           "</manifest><spine toc=\"toc\">" + spine + "</spine><guide>"
           "<reference type=\"cover\" title=\"Cover\" href=\"page01.jpg\"/></guide></package>";
}

// A navPoint of the table of contents, its sub-entries given as text.
inline std::string entry(const std::string& id, const std::string& label, int page, const std::string& children = "") {
    const std::string n = (page < 10 ? "0" : "") + std::to_string(page);
    return "<navPoint id=\"" + id + "\" playOrder=\"" + std::to_string(page) + "\"><navLabel><text>" + label +
           "</text></navLabel><content src=\"page" + n + ".jpg\"/>" + children + "</navPoint>";
}
inline std::string toc(const std::string& entries) {
    return "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><docTitle><text>Test book</text>"
           "</docTitle><navMap>" + entries + "</navMap></ncx>";
}

struct PageIndexSession : shelf_test::ShelfSession {
    // Copies the sample book's thumbnails into the application folder.
    void copyThumbnails(const shelf_test::SampleBook& sample, int pages) {
        for (int i = 1; i <= pages; ++i) {
            const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
            const std::string file = std::string("public/content/") + sample.dir + "OEBPS/thumbnail/page" + n + ".jpg";
            copy("site/" + file, file);
        }
    }
    // Writes a picture of that size and colour as a thumbnail of a book in
    // the folder (relative to the application folder).
    void writeThumbnail(const std::string& bookFolder, const std::string& href, int w, int h,
                        QRgb color = 0xFF3366AA) const {
        const auto target = std::filesystem::path(folder) / bookFolder / "OEBPS/thumbnail" / href;
        std::filesystem::create_directories(target.parent_path());
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(QString::fromStdString(target.string()), "JPG"));
    }
    // A book in the folder (relative to the application folder) with that
    // package and table of contents, its contents loaded.
    std::shared_ptr<Book> bookWithContents(const std::string& bookFolder, const std::string& packageText,
                                           const std::string& tocText) {
        const auto file = std::filesystem::path(folder) / bookFolder / "OEBPS/toc.xml";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << tocText;
        auto made = book(bookFolder, "9780000000001", packageText);
        loadContents(made, bookFolder + "OEBPS/toc.xml");
        return made;
    }
    // The sample book with its thumbnails and its contents.
    std::shared_ptr<Book> sampleBookWithContents(const shelf_test::SampleBook& sample, int pages) {
        copyThumbnails(sample, pages);
        const std::string tocFile = std::string("public/content/") + sample.dir + "OEBPS/toc.xml";
        copy("site/" + tocFile, tocFile);
        auto made = sampleBook(sample);
        loadContents(made, tocFile);
        return made;
    }
    void loadContents(const std::shared_ptr<Book>& of, const std::string& file) {
        auto contents = std::dynamic_pointer_cast<TOC>(of->toc());
        contents->load(rt::Request(file));
        EXPECT_TRUE(driver.waitUntil([&] { return !contents->xml().isNull(); })) << file;
    }
    std::shared_ptr<IPaper> paper(const std::shared_ptr<Book>& of, const std::string& id) const {
        return std::dynamic_pointer_cast<IPaper>(of->getItemById(id));
    }
};

} // namespace page_index_test
