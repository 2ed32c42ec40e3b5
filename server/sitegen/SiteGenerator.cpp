/*
 * Goes through the books of the shelf file, has each one read into a plan and saves the images
 * painted from it. The shelf is parsed first because its folder attribute is needed to build the
 * reader. A book that cannot be read is skipped and a failed save does not end its book, so one
 * run reports as many problems as it can.
 */
#include "SiteGenerator.h"

#include "BookReader.h"
#include "XmlQuery.h"

#include <QImageWriter>

#include <pugixml.hpp>

#include <iostream>
#include <system_error>

SiteGenerator::SiteGenerator(std::filesystem::path siteDir, PagePainter painter)
    : _siteDir(std::move(siteDir)), _painter(std::move(painter))
{
}

int SiteGenerator::run()
{
    const std::filesystem::path shelfFile = _siteDir / "private" / "config" / "bookshelf.xml";
    pugi::xml_document shelf;
    if (const pugi::xml_parse_result result = shelf.load_file(shelfFile.c_str()); !result) {
        std::cerr << "sitegen: " << shelfFile.string() << ": " << result.description() << '\n';
        return 1;
    }
    const pugi::xml_node root = shelf.document_element();
    BookReader reader(_siteDir, root.attribute("dir").value());

    // Counts books, not images: three unsaved pages in one book add 1. A shelf without any books
    // leaves it at 0.
    int failures = 0;
    for (pugi::xml_node entry : XmlQuery::children(XmlQuery::child(root, "books"), "book")) {
        const std::string isbn = entry.attribute("isbn").value();
        const auto plan = reader.read(isbn, entry.attribute("dir").value());
        if (!plan) {
            std::cerr << "sitegen: " << reader.error() << '\n';
            ++failures;
            continue;
        }
        if (!_generateBook(*plan))
            ++failures;
    }
    std::cout << "sitegen: wrote " << _written << " images" << (failures ? " with failures" : "") << '\n';
    return failures;
}

bool SiteGenerator::_generateBook(const BookPlan& book)
{
    // The &= below still calls _save after a failure, where && would skip the remaining images.
    bool ok = true;
    // Integer part of 150 / height * width, in that order, as the reader sizes its tiles.
    const int thumbWidth = static_cast<int>(double(THUMBNAIL_HEIGHT) / book.height * book.width);
    for (const BookPlan::Page& page : book.pages) {
        const QImage image = _painter.page(book, page);
        ok &= _save(image, book.pagesDir / page.href);
        ok &= _save(PagePainter::thumbnail(image, thumbWidth, THUMBNAIL_HEIGHT), book.pagesDir / "thumbnail" / page.href);
    }
    // A 1200 x 1600 book gives 600 / 1600 * 1200 = 450; a fraction would be cut off, not rounded.
    const int coverWidth = static_cast<int>(double(COVER_HEIGHT) / book.height * book.width);
    ok &= _save(_painter.cover(book, coverWidth, COVER_HEIGHT), book.pagesDir / "menu-cover.jpg");
    for (const BookPlan::Picture& picture : book.pictures)
        ok &= _save(_painter.picture(book, picture), picture.file);
    return ok;
}

bool SiteGenerator::_save(const QImage& image, const std::filesystem::path& file)
{
    std::error_code ec;
    // The image writer makes no folders itself. A folder that already exists is no error here, so
    // each save can ask for it.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        std::cerr << "sitegen: cannot create " << file.parent_path().string() << ": " << ec.message() << '\n';
        return false;
    }
    const std::string extension = file.extension().string();
    // Only the exact extension ".png" selects PNG; any other name is written as JPEG.
    QImageWriter writer(QString::fromStdString(file.string()), extension == ".png" ? "png" : "jpg");
    if (extension != ".png")
        writer.setQuality(JPEG_QUALITY);
    if (!writer.write(image)) {
        std::cerr << "sitegen: cannot write " << file.string() << ": " << writer.errorString().toStdString() << '\n';
        return false;
    }
    ++_written;
    return true;
}
