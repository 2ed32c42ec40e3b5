#pragma once

// Shared by the tests of the covers and the bookshelf screen: a control
// session with the stage layers, the sample theme and interface texts, our
// own graphics, the application folder on the sample site as the build lays
// it out (so covers load their images from it), and books built from the
// site's packages or from packages written for a test.

#include "../framework/display/GroundTestSupport.h"

#include "app/BookshelfGraphics.h"
#include "app/_LanguageManager.h"
#include "bookmenus/Cover.h"
#include "content/Book.h"
#include "framework/core/create.h"
#include "runtime/io/Files.h"
#include "runtime/loader/Loader.h"
#include "runtime/loader/LoaderInfo.h"

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

namespace shelf_test {

using source_tree::parse;
using source_tree::readSourceFile;

// The sample site as the build lays it out, with its generated pictures.
inline std::string siteFolder() { return QCoreApplication::applicationDirPath().toStdString() + "/../site/"; }

struct SampleBook {
    const char* isbn;
    const char* dir;
};
// In the order of the site's "All books".
inline const std::vector<SampleBook> SAMPLE_BOOKS = {
    {"9789990100013", "lighthouse-year/"},  {"9789990100020", "counting-clouds/"},
    {"9789990100044", "little-kite/"},      {"9789990100051", "moss-and-stone/"},
    {"9789990100068", "night-train/"},      {"9789990100075", "apples-in-autumn/"},
    {"9789990100082", "snails-garden/"},    {"9789990100099", "harbour-lights/"},
};

// A package of that page size, its cover page named by the guide or not.
inline std::string package(const std::string& isbn, int width, int height, bool coverPage = true) {
    return "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\"><metadata "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Book " + isbn + "</dc:title>"
           "<dc:identifier id=\"isbn\">" + isbn + "</dc:identifier><dc:width>" + std::to_string(width) +
           "</dc:width><dc:height>" + std::to_string(height) + "</dc:height></metadata><manifest>"
           "<item id=\"p01\" href=\"page01.jpg\" media-type=\"application/x-jpg\" blockSize=\"1\"/>"
           "<item id=\"p02\" href=\"page02.jpg\" media-type=\"application/x-jpg\" blockSize=\"1\"/>"
           "</manifest><spine><itemref idref=\"p01\"/><itemref idref=\"p02\"/></spine><guide>" +
           (coverPage ? "<reference type=\"cover\" title=\"Cover\" href=\"page01.jpg\"/>" : "") + "</guide></package>";
}

struct ShelfSession : ui_test::GroundSession {
    ShelfSession() {
        BookshelfGraphics::registerAll(graphics);
        rt::Files::setFolderOverride(rt::Files::Folder::Application, siteFolder());
        // The interface texts from the site, as a reply would bring them.
        ::languageManager->load(rt::Request("private/config/language.xml"));
        EXPECT_TRUE(driver.waitUntil([] { return ::languageManager->inited(); })) << "no language document";
        seen = capture.logger->lines().size();
    }
    ~ShelfSession() {
        for (const auto& book : books) book->finalize();
        rt::Files::setFolderOverride(rt::Files::Folder::Application, std::nullopt);
    }

    // A book in a folder of the site (relative to the application folder)
    // with the model of that package.
    std::shared_ptr<Book> book(const std::string& folder, const std::string& isbn, const std::string& packageText,
                               bool downloaded = false) {
        auto made = std::make_shared<Book>(downloaded);
        // Without a platform the definition is not fetched: only the folder is taken.
        made->loadFromDir(folder, isbn);
        EXPECT_TRUE(made->buildModel(parse(packageText))) << isbn;
        books.push_back(made);
        return made;
    }
    // A book of the sample site as its package stands.
    std::shared_ptr<Book> sampleBook(const SampleBook& sample) {
        const std::string folder = std::string("public/content/") + sample.dir;
        return book(folder, sample.isbn, readSourceFile("site/" + folder + "OEBPS/package.xml"));
    }
    std::vector<std::shared_ptr<Book>> sampleBooks(std::size_t count = SAMPLE_BOOKS.size()) {
        std::vector<std::shared_ptr<Book>> out;
        for (std::size_t i = 0; i < count && i < SAMPLE_BOOKS.size(); ++i) out.push_back(sampleBook(SAMPLE_BOOKS[i]));
        return out;
    }

    std::shared_ptr<Cover> cover(const std::shared_ptr<Book>& of) {
        auto made = create<Cover>();
        made->loadByBook(of);
        covers.push_back(made);
        return made;
    }
    // Waits until every cover has its image in.
    bool imagesIn(const std::vector<std::shared_ptr<Cover>>& shown) {
        return driver.waitUntil([&] {
            for (const auto& c : shown)
                if (!c->loader()->content()) return false;
            return true;
        });
    }

    std::vector<std::shared_ptr<Book>> books;
    std::vector<std::shared_ptr<Cover>> covers;
};

} // namespace shelf_test
