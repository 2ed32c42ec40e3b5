// The sample site's configuration documents and the closed tables the
// server builds from them.
#include "SiteFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace fs = std::filesystem;

TEST(SiteDocuments, EveryXmlFileIsWellFormedWithOneRoot)
{
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SiteFiles::root())) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml")
            continue;
        std::string error;
        // As a fragment, so that stray text or a second root stays visible to the count.
        const auto doc = SiteFiles::load(entry.path(), &error, pugi::parse_default | pugi::parse_fragment);
        EXPECT_TRUE(error.empty()) << error;
        // Comments and declarations may stand around the root; text or a second root may not.
        int topLevel = 0;
        for (pugi::xml_node node : doc->children())
            topLevel += node.type() == pugi::node_element || node.type() == pugi::node_pcdata
                || node.type() == pugi::node_cdata;
        EXPECT_EQ(topLevel, 1) << entry.path();
        EXPECT_TRUE(doc->document_element()) << entry.path();
        ++checked;
    }
    // Five configuration types, one style, and per shelf book its definition,
    // a package, a table of contents and a resource list.
    EXPECT_GE(checked, 6 + 4 * static_cast<int>(SiteFiles::shelfBooks().size()));
}

TEST(SiteDocuments, EveryConfigTypeHasItsDocument)
{
    for (const char* type : {"publish", "language", "themes", "extension", "bookshelf"})
        EXPECT_TRUE(fs::is_regular_file(SiteFiles::config(type))) << type;
}

TEST(SiteDocuments, EveryThemeHasAStyleDocumentAndTheDefaultIsListed)
{
    const auto themes = SiteFiles::load(SiteFiles::config("themes"));
    const pugi::xml_node root = themes->document_element();
    const std::string fallback = root.attribute("default").value();
    std::set<std::string> ids;
    for (pugi::xml_node theme : SiteFiles::children(root, "theme")) {
        const std::string id = theme.attribute("id").value();
        ASSERT_FALSE(id.empty());
        ids.insert(id);
        const auto style = SiteFiles::load(SiteFiles::root() / "private" / "styles" / (id + ".xml"));
        const pugi::xml_node styleRoot = style->document_element();
        EXPECT_STREQ(styleRoot.name(), "style") << id;
        EXPECT_TRUE(styleRoot.child("head")) << id;
        EXPECT_TRUE(styleRoot.child("body")) << id;
    }
    EXPECT_EQ(ids.count(fallback), 1u) << "default theme \"" << fallback << "\" is not listed";
}

TEST(SiteDocuments, ShelfBooksHaveDefinitionsAndGroupsNameOnlyShelfBooks)
{
    const auto shelf = SiteFiles::load(SiteFiles::config("bookshelf"));
    const pugi::xml_node root = shelf->document_element();
    const pugi::xml_node books = SiteFiles::child(root, "books");
    // A book's index is its position among the children of books.
    for (pugi::xml_node node : SiteFiles::elements(books))
        EXPECT_STREQ(node.name(), "book");

    std::set<std::string> isbns;
    for (const SiteFiles::Book& book : SiteFiles::shelfBooks()) {
        EXPECT_TRUE(isbns.insert(book.isbn).second) << "ISBN listed twice: " << book.isbn;
        EXPECT_TRUE(fs::is_regular_file(SiteFiles::root() / "private" / "books" / (book.isbn + ".xml"))) << book.isbn;
        EXPECT_EQ(book.dir.back(), '/') << "folders are joined by plain concatenation: " << book.dir;
    }
    // Enough books that the shelf's row is wider than a desktop window, so it
    // scrolls, and among them a landscape one.
    EXPECT_GE(isbns.size(), 8u);

    // "All books", "Short reads" and one group per book: more tabs than fit.
    const auto groups = SiteFiles::children(SiteFiles::child(root, "order"), "group");
    EXPECT_EQ(groups.size(), isbns.size() + 2);
    EXPECT_STREQ(groups.front().attribute("caption").value(), "All books");
    EXPECT_EQ(SiteFiles::children(groups.front(), "bookref").size(), isbns.size());
    for (pugi::xml_node group : groups) {
        EXPECT_FALSE(std::string(group.attribute("caption").value()).empty());
        const auto refs = SiteFiles::children(group, "bookref");
        EXPECT_FALSE(refs.empty());
        for (pugi::xml_node ref : refs)
            EXPECT_EQ(isbns.count(ref.attribute("isbnref").value()), 1u) << ref.attribute("isbnref").value();
    }
}

TEST(SiteDocuments, PublishSettingsWalkTheBuiltInOrderWithTheFlowsOwnMovies)
{
    const auto publish = SiteFiles::load(SiteFiles::config("publish"));
    const pugi::xml_node root = publish->document_element();
    ASSERT_STREQ(root.name(), "publish");

    const pugi::xml_node flow = root.child("flow");
    std::string steps;
    for (pugi::xml_node step : SiteFiles::elements(flow))
        steps += std::string(step.name()) + (*step.child_value() ? std::string("(") + step.child_value() + ")" : "") + " ";
    EXPECT_EQ(steps, "play(intro.png) bookshelf reader play(ending.png) ");

    EXPECT_GE(root.child("toolbar").child("block").attribute("defaultSize").as_int(), 1);
    // Only a size above the built-in 2 counts.
    EXPECT_GT(root.child("page").attribute("cacheSize").as_uint(), 2u);
    // The help button opens only links that begin with "http://".
    EXPECT_EQ(std::string(root.child("housebar").child_value("help")).rfind("http://", 0), 0u);
    EXPECT_FALSE(std::string(root.child("housebar").child_value("website")).empty());
}
