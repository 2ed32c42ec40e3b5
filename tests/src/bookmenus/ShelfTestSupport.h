#pragma once

// Shared by the tests of the covers and the bookshelf screen: a control
// session with the stage layers, the sample theme and interface texts, our
// own graphics, an application folder of its own holding the shipped logo
// and the sample site's interface texts and cover images (as the build lays
// them out), and books built from the site's packages or from packages
// written for a test.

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

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace shelf_test {

using source_tree::parse;
using source_tree::readSourceFile;

// The build folder: the sample site with its generated pictures in site/,
// the application's config/ in bin/.
inline std::string buildFolder() { return QCoreApplication::applicationDirPath().toStdString() + "/../"; }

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
    std::string folder = rt::Files::createTempFolder().value_or("");

    ShelfSession() {
        BookshelfGraphics::registerAll(graphics);
        copy("bin/config/logo.png", "config/logo.png");
        copy("site/private/config/language.xml", "private/config/language.xml");
        for (const auto& book : SAMPLE_BOOKS) {
            const std::string cover = std::string("public/content/") + book.dir + "OEBPS/" + Cover::IMAGE_FILE;
            copy("site/" + cover, cover);
        }
        rt::Files::setFolderOverride(rt::Files::Folder::Application, folder);
        // The interface texts from the site, as a reply would bring them.
        ::languageManager->load(rt::Request("private/config/language.xml"));
        EXPECT_TRUE(driver.waitUntil([] { return ::languageManager->inited(); })) << "no language document";
        seen = capture.logger->lines().size();
    }
    ~ShelfSession() {
        for (const auto& book : books) book->finalize();
        rt::Files::setFolderOverride(rt::Files::Folder::Application, std::nullopt);
        rt::Files::removeFolder(folder);
    }

    void copy(const std::string& from, const std::string& to) const {
        const auto target = std::filesystem::path(folder) / to;
        std::filesystem::create_directories(target.parent_path());
        std::error_code error;
        std::filesystem::copy_file(buildFolder() + from, target, error);
        EXPECT_FALSE(error) << from << ": " << error.message();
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
