/*
 * Builds book models from OPF package text and checks what they expose, what they record as
 * warnings and what reaches the host as prompts. The packages come from sample folders, from a
 * generator that takes a page count, or from one hand-written base altered a piece at a time. Each
 * test gets its book through bookOf, reads metadata, items, spine and needle from it, and
 * finalizes it. One session collects records and prompts for the whole test, so it must forget the
 * old ones before a part whose warnings are counted.
 */
#include "ContentTestSupport.h"

#include "app/commander.h"
#include "content/BookMetadata.h"
#include "content/ManifestItem.h"
#include "content/Paper.h"
#include "content/Spine.h"
#include "framework/content/GuideType.h"
#include "framework/content/INeedle.h"
#include "framework/content/IPage.h"

#include <functional>

using namespace content_test;

namespace {

// Used both as the namespace of the base package and inside the expected XPath records, so the two
// cannot drift apart.
const std::string OPF = "http://www.idpf.org/2007/opf";

// Replaces the first occurrence of a piece of markup.
std::string edited(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // A marker that no longer occurs in the text fails here; otherwise the case would run on an
    // unchanged package and test nothing.
    EXPECT_NE(at, std::string::npos) << from;
    // Replacing at npos would throw std::out_of_range, so after a failed search the text goes back
    // as it came and the test runs on.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class PackageModelTest : public ::testing::Test {
protected:
    // Compares by name and pointer, so a registration left behind, or one replaced by another
    // object, fails the test that caused it and not a later one.
    void TearDown() override { EXPECT_EQ(commander::registrations(), registered); }
    Session session;
    // Members are initialised in the order of their declaration: the snapshot is taken once the
    // session exists and before the test body runs. Declared above the session, it would miss
    // anything the session registers.
    std::vector<std::pair<std::string, const void*>> registered = commander::registrations();
};

} // namespace

TEST_F(PackageModelTest, TheSampleBooksBuildWhole) {
    const struct {
        const char* folder;
        const char* isbn;
        const char* title;
        int pages;
    } books[] = {
        {"lighthouse-year/", "9789990100013", "A Year at the Lighthouse", 12},
        {"counting-clouds/", "9789990100020", "Counting Clouds", 6},
    };
    for (const auto& sample : books) {
        SCOPED_TRACE(sample.folder);
        // Without this the second book would be judged on the records of the first as well.
        session.forget();
        bool built = false;
        auto book = bookOf(samplePackage(sample.folder), &built);
        // Fatal, because the checks below dereference the parts of a fully built book.
        ASSERT_TRUE(built);
        EXPECT_EQ(session.records(), std::vector<std::string>{}) << "a sample book warns";
        EXPECT_EQ(session.host->prompts, std::vector<std::string>{});

        auto metadata = book->metadata();
        EXPECT_EQ(metadata->ISBN(), sample.isbn);
        EXPECT_EQ(metadata->title(), sample.title);
        EXPECT_EQ(metadata->direction(), "leftToRight");
        EXPECT_EQ(metadata->width(), 1200);
        EXPECT_EQ(metadata->height(), 1600);
        // The thumbnail is 150 high and its width follows the page: 150 * 1200 / 1600 is 112.5,
        // and the fraction is dropped.
        EXPECT_EQ(metadata->thumbnailWidth(), 112u);
        EXPECT_EQ(metadata->thumbnailHeight(), 150u);
        EXPECT_LT(metadata->dateFrom(), metadata->dateTo());

        // The table of contents is named by the guide and is no page image.
        EXPECT_EQ(book->itemsCount(), sample.pages + 1);
        auto toc = book->getItemByType(GuideType::NCX);
        ASSERT_TRUE(toc);
        EXPECT_EQ(toc->href(), "toc.xml");
        EXPECT_FALSE(std::dynamic_pointer_cast<IPaper>(toc));
        auto cover = std::dynamic_pointer_cast<IPaper>(book->getItemByType(GuideType::COVER));
        ASSERT_TRUE(cover);
        EXPECT_EQ(cover->type(), "cover");
        EXPECT_EQ(cover->title(), "Cover");
        EXPECT_EQ(cover->width(), 1200);

        auto spine = book->spine();
        // A wrong count ends the test here, since the loop takes its limit from the spine itself
        // and would pass on a shorter one.
        ASSERT_EQ(spine->pagesCount(), sample.pages);
        for (int i = 0; i < spine->pagesCount(); ++i) {
            auto page = spine->getPage(i);
            EXPECT_EQ(page->index(), i);
            // Papers may be null on a page whose entry names none, so this has to hold before the
            // id is read through the pointer.
            ASSERT_TRUE(page->paper());
            EXPECT_EQ(page->paper()->id(), page->id());
            EXPECT_EQ(spine->getPageIndexByID(page->id()), i);
            EXPECT_EQ(page->spine(), spine);
        }
        // The cursor starts on the cover alone, already highlighted.
        auto needle = spine->needle();
        // Fatal, as the next line indexes the first page.
        ASSERT_EQ(needle->pages().size(), 1u);
        EXPECT_EQ(needle->pages()[0]->paper(), cover);
        EXPECT_TRUE(cover->highlight());
        EXPECT_FALSE(spine->getPage(1)->paper()->highlight());
        book->finalize();
    }
}

// Each hostile variant of a package: what it warns (10005 and friends),
// what it shows, and that the model still stands where it can.
TEST_F(PackageModelTest, MissingPartsWarnAndTheModelStandsWhereItCan) {
    // The manifest order gives the item indexes the cases rely on: toc is 0, c is 1, a is 2 and ch
    // is 3. Only c and a stand in the spine. Each picture carries a blockSize so that the base
    // itself logs nothing, and the later date comes first on purpose. The cases search for exact
    // pieces of this text, so a change in spacing or attribute order breaks them.
    const std::string base =
        "<package xmlns=\"" + OPF + "\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
        "<dc:identifier id=\"isbn\">9780000000001</dc:identifier><dc:width>768</dc:width><dc:height>1024</dc:height>"
        "<dc:date>2012-12-31</dc:date><dc:date>2010-01-15</dc:date></metadata><manifest>"
        "<item id=\"toc\" href=\"toc.xml\" media-type=\"application/x-dtbncx+xml\"/>"
        "<item id=\"c\" href=\"c.jpg\" media-type=\"application/x-jpg\" blockSize=\"1\"/>"
        "<item id=\"a\" href=\"a.jpg\" media-type=\"application/x-jpg\" blockSize=\"1\"/>"
        "<item id=\"ch\" href=\"ch.jpg\" media-type=\"application/x-jpg\" blockSize=\"1\"/>"
        "</manifest><spine><itemref idref=\"c\"/><itemref idref=\"a\"/></spine><guide>"
        "<reference type=\"cover\" title=\"Cover\" href=\"c.jpg\"/>"
        "<reference type=\"other.ncx\" title=\"Contents\" href=\"toc.xml\"/>"
        "<reference type=\"other.chapter\" title=\"One\" href=\"ch.jpg\"/></guide></package>";
    // One altered package with its expected outcome. An empty logged list demands that nothing is
    // recorded, while a filled one lets other records stand in between. The shown list must
    // account for each prompt.
    const struct Case {
        const char* name;
        std::string package;
        bool built;
        std::vector<std::string> logged;  // parts of the records, in order
        std::vector<std::string> shown;
        std::function<void(Book&)> check;
    } cases[] = {
        {"the base", base, true, {}, {}, [](Book& book) {
             EXPECT_EQ(book.spine()->pagesCount(), 2);
             // Dates given the wrong way round are swapped.
             EXPECT_EQ(book.metadata()->dateFrom().date(), QDate(2010, 1, 15));
             // The later date is the first one in the package text, so this fails if the dates are
             // merely taken in order.
             EXPECT_EQ(book.metadata()->dateTo().date(), QDate(2012, 12, 31));
             EXPECT_EQ(book.metadata()->thumbnailWidth(), 112u);
         }},
        {"a guide item without media-type", edited(base, " media-type=\"application/x-dtbncx+xml\"", ""), true,
         {"XPath[" + OPF + "::item.@media-type] not found."}, {}, nullptr},
        {"a guide item without id", edited(base, "id=\"toc\" ", ""), true,
         {"XPath[" + OPF + "::item.@id] not found."}, {}, nullptr},
        {"a guide item without href", edited(base, " href=\"toc.xml\" media", " media"), true,
         // The guide no longer names it: a paper of another media type now.
         {"XPath[" + OPF + "::item.@blockSize] not found.", "Unexpected media type[application/x-dtbncx+xml]"},
         {"Unexpected media type[application/x-dtbncx+xml]"},
         [](Book& book) { EXPECT_TRUE(std::dynamic_pointer_cast<IPaper>(book.getItem(0))); }},
        {"a paper without blockSize", edited(base, "href=\"a.jpg\" media-type=\"application/x-jpg\" blockSize=\"1\"",
                                             "href=\"a.jpg\" media-type=\"application/x-jpg\""),
         true, {"XPath[" + OPF + "::item.@blockSize] not found."}, {}, [](Book& book) {
             // The missing attribute costs one warning and reads as 0; the paper itself stays in
             // the manifest.
             EXPECT_EQ(std::dynamic_pointer_cast<IPaper>(book.getItemById("a"))->blockSize(), 0);
         }},
        {"a paper of another media type", edited(base, "href=\"a.jpg\" media-type=\"application/x-jpg\"",
                                                 "href=\"a.jpg\" media-type=\"image/png\""),
         true, {"Create paper error. Unexpected media type[image/png]."},
         {"Create paper error. Unexpected media type[image/png]."},
         [](Book& book) { EXPECT_TRUE(book.spine()->getPage(1)->paper()); }},
        {"an entry without idref", edited(base, "<itemref idref=\"a\"/>", "<itemref/>"), true,
         {"XPath[" + OPF + "::itemref.@idref] not found.", "Specified Manifest item[id:] not found.",
          "Spine reference item[] not found in manifest or item not a paper."},
         {"Spine reference item[] not found"}, [](Book& book) { EXPECT_FALSE(book.spine()->getPage(1)->paper()); }},
        {"an entry naming a chapter", edited(base, "<itemref idref=\"a\"/>", "<itemref idref=\"ch\"/>"), true,
         {"Spine reference item[ch] not found in manifest or item not a paper."}, {"Spine reference item[ch]"},
         [](Book& book) {
             // The media type of ch is that of a picture, but the guide lists it as other.chapter,
             // and that decides: the item is no paper and a spine entry cannot use it.
             EXPECT_FALSE(std::dynamic_pointer_cast<IPaper>(book.getItemById("ch")));
             EXPECT_EQ(book.getItemById("ch")->type(), "other.chapter");
             EXPECT_FALSE(book.spine()->getPage(1)->paper());
         }},
        {"a spine without entries", edited(base, "<itemref idref=\"c\"/><itemref idref=\"a\"/>", ""), false,
         {"XPath[" + OPF + "::spine.itemref] not found.", "No spine entry names a paper"}, {},
         [](Book& book) { EXPECT_EQ(book.spine()->pagesCount(), 0); }},
        {"a spine naming no paper", edited(base, "<itemref idref=\"c\"/><itemref idref=\"a\"/>",
                                          "<itemref idref=\"toc\"/><itemref idref=\"gone\"/>"),
         false, {"Spine reference item[toc]", "Specified Manifest item[id:gone] not found.", "Spine reference item[gone]",
                 "No spine entry names a paper"},
         {"Spine reference item[toc]", "Spine reference item[gone]"}, nullptr},
        {"no metadata", edited(edited(base, "<metadata ", "<metadatum "), "</metadata>", "</metadatum>"), false, {"XPath[" + OPF + "::package.metadata] not found."}, {}, [](Book& book) { EXPECT_FALSE(book.spine()); }},
        {"no spine", edited(edited(base, "<spine>", "<spines>"), "</spine>", "</spines>"), false,
         {"XPath[" + OPF + "::package.spine] not found."}, {}, nullptr},
        {"a malformed date", edited(base, "2010-01-15", "2010-1"), true,
         {"Invalid date[2010-1] format defined in book's metadata."}, {}, nullptr},
        {"comments between items", edited(base, "<item id=\"c\"", "<!-- c --><item id=\"c\""), true, {}, {},
         [](Book& book) { EXPECT_EQ(book.getItemById("c"), book.getItem(1)); }},
        {"no page size", edited(base, "<dc:height>1024</dc:height>", ""), true, {}, {},
         [](Book& book) { EXPECT_EQ(book.metadata()->thumbnailWidth(), 0u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.forget();
        bool built = false;
        auto book = bookOf(c.package, &built);
        // Not fatal, because a failed build still hands back a book, and its records, prompts and
        // remaining parts are checked below.
        EXPECT_EQ(built, c.built);
        const auto records = session.records();
        // The position moves only forward, which is what enforces the order. It stays on a record
        // after a match, so two neighbouring parts may be found in the same record; with the
        // expected parts "A" and "B", the records "A", "x", "B" pass and "B", "A" fail.
        size_t at = 0;
        for (const std::string& part : c.logged) {
            while (at < records.size() && records[at].find(part) == std::string::npos) ++at;
            EXPECT_LT(at, records.size()) << "not logged in order: " << part;
        }
        if (c.logged.empty()) {
            EXPECT_EQ(records, std::vector<std::string>{});
        }
        // The total is compared first, so that a prompt matching none of the expected parts is
        // noticed too.
        EXPECT_EQ(session.host->prompts.size(), c.shown.size());
        for (const std::string& part : c.shown) EXPECT_EQ(session.shown(part), 1) << part;
        // Cases with nothing more to check pass nullptr, and calling an empty std::function would
        // throw.
        if (c.check) c.check(*book);
        // Books that failed to build are finalized as well, since TearDown wants the registrations
        // back as they were.
        book->finalize();
    }
}

TEST_F(PackageModelTest, LookupsFindTheFirstAndWarnWhenNothingMatches) {
    auto book = bookOf(packageOf(4, true));
    // Drops what building the book recorded, so the counts below belong to the lookups alone.
    session.forget();
    EXPECT_EQ(book->getItemByHref("p2.jpg"), book->getItem(2));
    EXPECT_FALSE(book->getItemByType(GuideType::TOC));
    EXPECT_EQ(session.logged("Specified Manifest item[type:toc] not found."), 1);
    // Four items have the indexes 0 to 3, so 4 is the first one past the end.
    EXPECT_FALSE(book->getItem(4));
    EXPECT_FALSE(book->getItem(-1));
    EXPECT_EQ(session.logged("Value[4] out of range 0 to 3."), 1);
    EXPECT_EQ(session.logged("Value[-1] out of range 0 to 3."), 1);
    // A lookup that finds nothing is recorded but not brought before the user.
    EXPECT_TRUE(session.host->prompts.empty());

    auto spine = book->spine();
    EXPECT_FALSE(spine->getPage(4));
    // A range whose end lies before its start gives null, not an empty list.
    EXPECT_FALSE(spine->getPages(2, 1));
    // Both ends are included: 0 to 3 gives four pages.
    EXPECT_EQ(spine->getPages(0, 3)->size(), 4u);
    EXPECT_EQ(spine->getPageIndexByID("nothing"), -1);
    // An id named by two entries gives the first.
    auto twice = bookOf(edited(packageOf(3, false), "<itemref idref=\"p2\"/>", "<itemref idref=\"p0\"/>"));
    EXPECT_EQ(twice->spine()->getPageIndexByID("p0"), 0);
    // The spine is now p0, p1, p0. It keeps three pages, and the first and last share one paper
    // object.
    EXPECT_EQ(twice->spine()->getPage(2)->paper(), twice->spine()->getPage(0)->paper());
    twice->finalize();
    book->finalize();
}

TEST_F(PackageModelTest, AFinalizedBookLetsGoOfItsModel) {
    // The paper and the needle are held here beyond finalize, so the checks meet live objects
    // whose book has let go of them.
    auto book = bookOf(packageOf(3, true));
    auto paper = std::dynamic_pointer_cast<IPaper>(book->getItem(0));
    auto needle = book->spine()->needle();
    book->finalize();
    EXPECT_FALSE(book->spine());
    EXPECT_FALSE(book->metadata());
    EXPECT_FALSE(paper->book());
    // With its book gone the paper answers 0 and must not reach for the metadata.
    EXPECT_EQ(paper->width(), 0);
    // Whoever still holds the cursor meets a cursor without a spine.
    EXPECT_FALSE(needle->spine());
    EXPECT_FALSE(needle->next());
    EXPECT_FALSE(needle->getPagesByIndex(0, 2));
    // A second finalize finds nothing left to release and has to pass without harm.
    book->finalize();
}
