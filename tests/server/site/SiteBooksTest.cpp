// Every file a book's documents name must exist once the site is generated,
// in the shape the reader expects of it.
#include "SiteFiles.h"

#include <QImageReader>
#include <QString>

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kTemplateNamespace = "velmora:corvel:rydex:content:template";

// Size of a JPEG file, or an empty size when it is missing or no JPEG.
QSize jpegSize(const fs::path& file)
{
    // The default QSize is -1 by -1, which is invalid and equal to no real page size, so callers
    // can compare the result directly or ask isValid().
    QImageReader reader(QString::fromStdString(file.string()));
    if (reader.format() != "jpeg")
        return {};
    return reader.size();
}

// One shelf book, read along the reader's chain: book definition, package
// document, table of contents.
struct Book {
    std::string isbn;
    fs::path pagesDir;
    // Held here because root is a plain handle into this tree and stays valid only while the
    // document lives; copies of the book share it.
    std::shared_ptr<pugi::xml_document> package;
    pugi::xml_node root;
    std::map<std::string, std::string> guide;   // href -> type
    std::map<std::string, std::string> papers;  // id -> href, the page images
    std::shared_ptr<pugi::xml_document> toc;

    std::string metadata(std::string_view name) const
    {
        // A missing element gives an empty string. Callers that pass the result to std::stoi then
        // get an exception, which also fails the test.
        return SiteFiles::child(SiteFiles::child(root, "metadata"), name).text().get();
    }
};

// Uses EXPECT checks only, since a fatal ASSERT needs a function returning void. A book with a
// broken link in the chain is therefore still returned, and its failures are recorded under the
// test that is running.
Book loadBook(const SiteFiles::Book& entry)
{
    Book book;
    book.isbn = entry.isbn;
    const auto definition = SiteFiles::load(SiteFiles::root() / "private" / "books" / (entry.isbn + ".xml"));
    const pugi::xml_node content = definition->document_element();
    EXPECT_EQ(SiteFiles::localName(content), "content");
    EXPECT_STREQ(content.attribute("xmlns").value(), kTemplateNamespace);
    std::string fullPath;
    // The first template with id "jpg" that yields a path wins, and only its first rootfile is
    // looked at.
    for (pugi::xml_node tpl : SiteFiles::children(SiteFiles::child(content, "templates"), "template"))
        if (std::string_view(tpl.attribute("id").value()) == "jpg" && fullPath.empty())
            fullPath = SiteFiles::child(SiteFiles::child(tpl, "rootfiles"), "rootfile").attribute("full-path").value();
    EXPECT_FALSE(fullPath.empty());

    // The pages folder is the book folder + "OEBPS/", wherever the package lies.
    const fs::path bookDir = SiteFiles::root() / "public" / entry.dir;
    book.pagesDir = bookDir / "OEBPS";
    std::string error;
    book.package = SiteFiles::load(bookDir / fullPath, &error);
    EXPECT_TRUE(error.empty()) << error;
    book.root = book.package->document_element();

    // The guide must be complete before the manifest is read, because it decides which items are
    // page images. When two references share an href, emplace keeps the type of the first.
    for (pugi::xml_node ref : SiteFiles::children(SiteFiles::child(book.root, "guide"), "reference"))
        book.guide.emplace(ref.attribute("href").value(), ref.attribute("type").value());
    // Items the guide names with another type than "cover" are no page images.
    for (pugi::xml_node item : SiteFiles::children(SiteFiles::child(book.root, "manifest"), "item")) {
        const std::string href = item.attribute("href").value();
        const auto named = book.guide.find(href);
        // An item the guide does not mention is a page image, and so is the cover; the "other.ncx"
        // item is not.
        if (named == book.guide.end() || named->second == "cover")
            book.papers.emplace(item.attribute("id").value(), href);
    }
    // The map runs in href order, so of several "other.ncx" references the last href in that order
    // is used.
    std::string tocHref;
    for (const auto& [href, type] : book.guide)
        if (type == "other.ncx")
            tocHref = href;
    book.toc = SiteFiles::load(book.pagesDir / tocHref, &error);
    EXPECT_TRUE(error.empty()) << error;
    return book;
}

std::vector<Book> loadShelf()
{
    // Each test reads the shelf afresh, so the checks inside loadBook are repeated and reported
    // for each of them.
    std::vector<Book> books;
    for (const SiteFiles::Book& entry : SiteFiles::shelfBooks())
        books.push_back(loadBook(entry));
    return books;
}

}  // namespace

TEST(SiteBooks, PackageKeyAndPageSizeMatchTheShelf)
{
    for (const Book& book : loadShelf()) {
        SCOPED_TRACE(book.isbn);
        std::string isbn;
        // Metadata can hold several identifier elements; only the one marked with id "isbn" is
        // compared with the shelf's key.
        for (pugi::xml_node id : SiteFiles::children(SiteFiles::child(book.root, "metadata"), "identifier"))
            if (std::string_view(id.attribute("id").value()) == "isbn")
                isbn = id.text().get();
        EXPECT_EQ(isbn, book.isbn) << "the shelf and the package must agree on the key";
        EXPECT_GT(std::stoi(book.metadata("width")), 0);
        EXPECT_GT(std::stoi(book.metadata("height")), 0);
        EXPECT_FALSE(book.metadata("title").empty());
    }
}

TEST(SiteBooks, EveryManifestFileExistsAndPageImagesHaveTheirThumbnails)
{
    for (const Book& book : loadShelf()) {
        SCOPED_TRACE(book.isbn);
        const pugi::xml_node manifest = SiteFiles::child(book.root, "manifest");
        // An item's index is its position among the children of manifest.
        for (pugi::xml_node item : SiteFiles::elements(manifest)) {
            // A child that is no item would shift the index of those after it, hence the fatal
            // check.
            ASSERT_EQ(SiteFiles::localName(item), "item");
            EXPECT_TRUE(fs::is_regular_file(book.pagesDir / item.attribute("href").value())) << item.attribute("href").value();
        }
        const QSize page(std::stoi(book.metadata("width")), std::stoi(book.metadata("height")));
        // A thumbnail is 150 high and keeps the page's proportions, its width cut to a whole
        // number: a page of 600 by 800 gives 150.0 / 800 * 600 = 112.5, so 112 by 150. The 150.0
        // must stay a double, as integer division would give 0 for any page higher than 150.
        const QSize thumbnail(static_cast<int>(150.0 / page.height() * page.width()), 150);
        for (pugi::xml_node item : SiteFiles::elements(manifest)) {
            const std::string href = item.attribute("href").value();
            // Files with another role in the guide are not held to the page size and need no
            // thumbnail.
            if (!book.papers.count(item.attribute("id").value()))
                continue;
            EXPECT_STREQ(item.attribute("media-type").value(), "application/x-jpg") << href;
            // A missing or non-numeric blockSize reads as 0, so this catches its absence too.
            EXPECT_GE(item.attribute("blockSize").as_int(), 1) << href;
            EXPECT_EQ(jpegSize(book.pagesDir / href), page) << href;
            EXPECT_EQ(jpegSize(book.pagesDir / "thumbnail" / href), thumbnail) << href;
        }
        // The menu cover may have any size; it only has to be a JPEG whose size can be read.
        EXPECT_TRUE(jpegSize(book.pagesDir / "menu-cover.jpg").isValid());
    }
}

TEST(SiteBooks, SpineNamesOnlyPagesAndStartsWithTheCover)
{
    for (const Book& book : loadShelf()) {
        SCOPED_TRACE(book.isbn);
        std::set<std::string> hrefs;
        for (pugi::xml_node item : SiteFiles::children(SiteFiles::child(book.root, "manifest"), "item"))
            hrefs.insert(item.attribute("href").value());
        for (const auto& [href, type] : book.guide)
            EXPECT_EQ(hrefs.count(href), 1u) << "guide names " << href;

        const auto itemrefs = SiteFiles::elements(SiteFiles::child(book.root, "spine"));
        // Fatal because front() below is undefined on an empty vector.
        ASSERT_FALSE(itemrefs.empty());
        for (pugi::xml_node ref : itemrefs) {
            ASSERT_EQ(SiteFiles::localName(ref), "itemref");
            EXPECT_EQ(book.papers.count(ref.attribute("idref").value()), 1u) << ref.attribute("idref").value();
        }
        // Covers on the shelf are sized by the guide's cover page, which the
        // page cursor shows alone when it is the first spine entry.
        const auto first = book.papers.find(itemrefs.front().attribute("idref").value());
        // Fatal because the iterator is dereferenced next. The at() call then throws when the
        // guide does not name the first page at all, which fails the test as well.
        ASSERT_NE(first, book.papers.end());
        EXPECT_EQ(book.guide.at(first->second), "cover");
    }
}

TEST(SiteBooks, ContentsEntriesNamePageImagesWithLabelsAndDistinctOrders)
{
    for (const Book& book : loadShelf()) {
        SCOPED_TRACE(book.isbn);
        const pugi::xml_node root = book.toc->document_element();
        EXPECT_FALSE(std::string(SiteFiles::child(SiteFiles::child(root, "docTitle"), "text").text().get()).empty());
        // Contents entries point to a page by its href, while papers is keyed by id, so the hrefs
        // get a set of their own.
        std::set<std::string> pages;
        for (const auto& [id, href] : book.papers)
            pages.insert(href);
        std::set<int> orders;
        // Takes entries at every depth, so a chapter and the entries nested in it all meet the
        // same checks and share one range of orders.
        const auto points = SiteFiles::descendants(SiteFiles::child(root, "navMap"), "navPoint");
        EXPECT_FALSE(points.empty());
        for (pugi::xml_node point : points) {
            const std::string src = SiteFiles::child(point, "content").attribute("src").value();
            EXPECT_EQ(pages.count(src), 1u) << "contents entry " << src;
            // The second member is false when the value was already in the set. A missing
            // playOrder reads as 0, so two entries without one collide here.
            EXPECT_TRUE(orders.insert(point.attribute("playOrder").as_int()).second) << src;
            EXPECT_FALSE(std::string(point.attribute("id").value()).empty()) << src;
            EXPECT_FALSE(std::string(SiteFiles::child(SiteFiles::child(point, "navLabel"), "text").text().get()).empty())
                << src;
        }
    }
}

TEST(SiteBooks, ResourceFilesWithSiteAddressesExist)
{
    for (const Book& book : loadShelf()) {
        SCOPED_TRACE(book.isbn);
        const auto resources = SiteFiles::load(book.pagesDir / "resource-index.xml");
        // The search starts at the document node, above the root, so the name of the root element
        // does not matter.
        const auto records = SiteFiles::descendants(*resources, "res");
        EXPECT_FALSE(records.empty());
        for (pugi::xml_node res : records) {
            const pugi::xml_node file = SiteFiles::child(res, "file");
            // The address stands either in the url attribute of a file child or as the text of a
            // url child; the file child wins when both are there.
            const std::string url = file ? file.attribute("url").value() : SiteFiles::child(res, "url").text().get();
            ASSERT_FALSE(url.empty()) << res.attribute("id").value();
            // An address with a scheme lies outside the site and has no file to look for.
            if (url.find("://") != std::string::npos)
                continue;
            // A relative address lies below the pages folder in the lower-case type + "s/".
            std::string folder = res.attribute("type").value();
            // A record of type "Movie" with the address "clip.flv" is looked for at
            // "movies/clip.flv". The cast to unsigned char is needed because std::tolower is
            // undefined for negative values.
            for (char& c : folder)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_TRUE(fs::is_regular_file(book.pagesDir / (folder + "s") / url)) << url;
        }
    }
}

TEST(SiteBooks, ShelfHoldsATwelvePageBookInTwoChaptersASixPageBookAndFourPageBooksOneOfThemLandscape)
{
    std::multiset<std::string> shapes;  // "pages/chapters", and "landscape" for each wider than high
    for (const Book& book : loadShelf()) {
        if (std::stoi(book.metadata("width")) > std::stoi(book.metadata("height")))
            shapes.insert("landscape");
        const auto pages = SiteFiles::elements(SiteFiles::child(book.root, "spine")).size();
        int chapters = 0;
        // Only a top-level entry with entries nested in it counts as a chapter, so a flat table of
        // contents gives 0. Twelve spine entries and two such chapters make "12/2".
        for (pugi::xml_node point : SiteFiles::children(SiteFiles::child(book.toc->document_element(), "navMap"), "navPoint"))
            chapters += SiteFiles::children(point, "navPoint").empty() ? 0 : 1;
        shapes.insert(std::to_string(pages) + "/" + std::to_string(chapters));
    }
    // Nine strings stand for eight books, since "landscape" is added beside that book's own shape.
    // The multiset ignores the order of the shelf but keeps repeated shapes.
    EXPECT_EQ(shapes, (std::multiset<std::string>{"12/2", "6/0", "4/0", "4/0", "4/0", "4/0", "4/0", "4/0", "landscape"}));
}

TEST(SiteBooks, DefaultOpenPageIsInTheDefaultBooksSpine)
{
    const auto publish = SiteFiles::load(SiteFiles::config("publish"));
    const pugi::xml_node open = publish->document_element().child("flow").child("reader").child("defaultOpen");
    for (const Book& book : loadShelf()) {
        if (book.isbn != open.attribute("isbn").value())
            continue;
        bool found = false;
        for (pugi::xml_node ref : SiteFiles::elements(SiteFiles::child(book.root, "spine")))
            found = found || std::string_view(ref.attribute("idref").value()) == open.attribute("pageId").value();
        EXPECT_TRUE(found) << open.attribute("pageId").value();
        // Returning at the default book leaves the failure below for the case that no shelf book
        // has its ISBN.
        return;
    }
    FAIL() << "the default book " << open.attribute("isbn").value() << " is not on the shelf";
}
