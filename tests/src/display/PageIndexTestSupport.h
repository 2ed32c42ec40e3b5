#pragma once

// Shared by the tests of the page index's views: the shelf tests' session
// (stage layers, the sample theme, the site's interface texts, an
// application folder of its own) with the thumbnails of the sample books
// copied in, and books of a page size of the test's choosing whose
// thumbnails the test writes.

#include "../bookmenus/ShelfTestSupport.h"

#include "display/ThumbnailLoader.h"
#include "framework/content/IPaper.h"

#include <QImage>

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
    std::shared_ptr<IPaper> paper(const std::shared_ptr<Book>& of, const std::string& id) const {
        return std::dynamic_pointer_cast<IPaper>(of->getItemById(id));
    }
};

} // namespace page_index_test
