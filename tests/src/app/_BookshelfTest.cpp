// The bookshelf in the real start-up against a scripted web API: three
// books of which the second cannot be read, in each way a book can fail;
// start-up still ends, with the other two on the shelf and in the profile.
#include "CoreTestSite.h"
#include "ServiceTestSupport.h"

#include "app/_Bookshelf.h"
#include "app/_ProfileManager.h"
#include "content/Book.h"
#include "preference/BookSession.h"

#include <gtest/gtest.h>

namespace {

using core_test::StartUp;
using core_test::TestSite;
using source_tree::readSourceFile;

// The ISBNs are deliberately not ascending along the shelf: THIRD is numerically smaller than
// SECOND. A shelf sorted by ISBN would therefore differ from one that keeps the declared order.
const std::string FIRST = "9789990100013";
const std::string SECOND = "9789990100037";
const std::string THIRD = "9789990100020";
const std::string SECOND_PACKAGE = "file:content/broken-book/OEBPS/package.xml";
const std::string SECOND_TOC = "file:content/broken-book/OEBPS/toc.xml";
// Given to StartUp as the limit and reused as the step by which the held case advances the clock.
// The two must stay equal, or the held book would not reach its limit.
constexpr std::int64_t LIMIT_MS = 5000;

// Replaces every occurrence and resumes the search behind the inserted text, so a replacement that
// contains the searched text is not replaced again. With "a" to "aa", "aba" becomes "aaba", the
// search goes on at 2, finds the "a" at 3 and ends with "aabaa". The searched text must not be
// empty: it would be found at each position and the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string shelfOfThree() {
    return "<bookshelf dir=\"content/\"><books>"
           "<book isbn=\"" + FIRST + "\" dir=\"lighthouse-year/\"/>"
           "<book isbn=\"" + SECOND + "\" dir=\"broken-book/\"/>"
           "<book isbn=\"" + THIRD + "\" dir=\"counting-clouds/\"/>"
           "</books><order><bookref isbnref=\"" + FIRST + "\"/><bookref isbnref=\"" + SECOND +
           "\"/><bookref isbnref=\"" + THIRD + "\"/></order></bookshelf>";
}

// The second book as a readable copy of the third under its own ISBN.
std::string secondPackage() {
    return replaced(readSourceFile("site/public/content/counting-clouds/OEBPS/package.xml"), THIRD, SECOND);
}

// The starting point in which all three books can be read. A Failure then overwrites one of these
// documents or changes how it is answered, so it has to be applied after this call.
void serveThree(TestSite& site) {
    site.setDocument("bookshelf", shelfOfThree());
    site.setDocument("book:" + SECOND, readSourceFile("site/private/books/" + THIRD + ".xml"));
    site.setDocument(SECOND_PACKAGE, secondPackage());
    site.setDocument(SECOND_TOC, readSourceFile("site/public/content/counting-clouds/OEBPS/toc.xml"));
}

// One way for the second book to fail. The name becomes the suffix of the test's name, so it must
// be unique and made of letters, digits or underscores.
struct Failure {
    const char* name;
    std::function<void(TestSite&)> apply;
    // The reply is held; the book's time limit passes.
    bool held = false;
};

class BookshelfSkipTest : public ::testing::TestWithParam<Failure> {};

TEST_P(BookshelfSkipTest, StartUpEndsWithTheOtherTwoBooks) {
    const Failure& failure = GetParam();
    TestSite site;
    serveThree(site);
    // Spoils the second book before StartUp exists, so that start-up never sees the readable
    // version.
    failure.apply(site);
    StartUp s(site.siteRoot(), LIMIT_MS);
    s.signIn();
    if (failure.held) {
        // The clock may move only once the request for the second book is seen waiting at the
        // site; moved earlier, the step would not be spent on that request.
        ASSERT_TRUE(s.waitFor([&] { return site.waiting("book:" + SECOND) == 1; }));
        s.driver.advance(LIMIT_MS);
    }
    ASSERT_TRUE(s.waitFor([&] { return s.chainLoaded(); })) << ::testing::PrintToString(s.logLines());

    // The remaining books close up: THIRD was declared at position 2 and is now at index 1, which
    // leaves index 2 past the end.
    ASSERT_EQ(bookshelf->booksCount(), 2);
    EXPECT_EQ(bookshelf->getBook(0)->isbn(), FIRST);
    EXPECT_EQ(bookshelf->getBook(1)->isbn(), THIRD);
    EXPECT_EQ(bookshelf->getBook(2), nullptr);
    EXPECT_EQ(bookshelf->getBookByISBN(SECOND), nullptr);
    // Descriptions keep the declared positions, unlike the books. Index 1 means THIRD for getBook
    // but still SECOND for getDescXML, so the two indexes must not be mixed once a book was
    // skipped.
    EXPECT_EQ(bookshelf->getDescXML(1).attribute("isbn"), SECOND);
    EXPECT_EQ(bookshelf->skippedCount(), 1);
    const APart* part = preloader->part("bookshelf");
    // The length is one more than the number of books to load: 4 for three books here, 3 for two
    // in the filter test. The skipped book counts as done too, otherwise progress would stay at 3
    // of 4.
    EXPECT_EQ(part->progressLoaded(), 4);
    EXPECT_EQ(part->length(), 4);

    // Shown once, naming the book.
    int skips = 0;
    // rfind with position 0 matches only at the start of the line, and the comparison adds 1 or 0
    // to the count.
    for (const std::string& line : s.logLines()) skips += line.rfind("Book[" + SECOND + "] cannot be read", 0) == 0;
    EXPECT_EQ(skips, 1);

    // The profile knows the two books only.
    auto books = profileManager->bookSession();
    EXPECT_TRUE(books->isMetadataLoaded(FIRST));
    EXPECT_TRUE(books->isMetadataLoaded(THIRD));
    EXPECT_FALSE(books->isMetadataLoaded(SECOND));
    // One metadata request for each book that loaded; a third would mean that the skipped book was
    // asked for as well.
    EXPECT_EQ(site.requests("loadBookMetadata.php"), 2);
    const std::string working = s.entry().workingDirectory();
    EXPECT_TRUE(rt::Files::isFolder(working + "/" + FIRST));
    EXPECT_TRUE(rt::Files::isFolder(working + "/" + THIRD));
    EXPECT_FALSE(rt::Files::exists(working + "/" + SECOND));

    EXPECT_TRUE(s.runToReader());
    site.release("book:" + SECOND);
}

INSTANTIATE_TEST_SUITE_P(
    EachWay, BookshelfSkipTest,
    ::testing::Values(
        Failure{"RefusedDefinition", [](TestSite& site) { site.setDocument("book:" + SECOND, core_test::refusal("20003")); }},
        Failure{"DefinitionWithoutTheJpgTemplate",
                [](TestSite& site) {
                    site.setDocument("book:" + SECOND, replaced(readSourceFile("site/private/books/" + THIRD + ".xml"),
                                                                "id=\"jpg\"", "id=\"pdf\""));
                }},
        Failure{"MalformedPackage", [](TestSite& site) { site.setDocument(SECOND_PACKAGE, core_test::MALFORMED); }},
        Failure{"PackageWithoutSpine",
                [](TestSite& site) {
                    // The erased length runs from the opening tag to the end of the closing one;
                    // the 8 is the length of "</spine>". The package stays well formed and just
                    // has no spine.
                    std::string package = secondPackage();
                    package.erase(package.find("<spine"), package.find("</spine>") + 8 - package.find("<spine"));
                    site.setDocument(SECOND_PACKAGE, package);
                }},
        Failure{"PackageNotFound", [](TestSite& site) { site.setStatus(SECOND_PACKAGE, 404); }},
        Failure{"DefinitionTimesOut", [](TestSite& site) { site.hold("book:" + SECOND); }, true},
        Failure{"SpineWithoutAPaper",
                [](TestSite& site) { site.setDocument(SECOND_PACKAGE, replaced(secondPackage(), "idref=\"p", "idref=\"none")); }},
        Failure{"MalformedTableOfContents", [](TestSite& site) { site.setDocument(SECOND_TOC, core_test::MALFORMED); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The filter in the publish settings decides both which books load and their order: THIRD comes
// before FIRST although the shelf declares them the other way round.
TEST(BookshelfFilterTest, OnlyTheFilteredBooksLoadInFilterOrder) {
    TestSite site;
    serveThree(site);
    // The publish settings name the third book, an unknown one, then the first.
    std::string publish = readSourceFile("site/private/config/publish.xml");
    publish = replaced(publish, "<bookshelf/>",
                       "<bookshelf><book>" + THIRD + "</book><book>9789990100099</book><book>" + FIRST +
                           "</book></bookshelf>");
    site.setDocument("publish", publish);
    StartUp s(site.siteRoot(), LIMIT_MS);
    s.signIn();
    ASSERT_TRUE(s.waitFor([&] { return s.chainLoaded(); })) << ::testing::PrintToString(s.logLines());

    ASSERT_EQ(bookshelf->booksCount(), 2);
    EXPECT_EQ(bookshelf->getBook(0)->isbn(), THIRD);
    EXPECT_EQ(bookshelf->getBook(1)->isbn(), FIRST);
    EXPECT_EQ(bookshelf->getBook(0)->dir(), site.siteRoot() + "content/counting-clouds/");
    // The filter works before loading, so the definition of a book left out is not even requested.
    EXPECT_EQ(site.requests("book:" + SECOND), 0);
    // The order element of the held document is rewritten to match the filter, and the unknown
    // ISBN gets no entry in it.
    EXPECT_EQ(bookshelf->src().root().child("order").markup(),
              "<order><bookref isbnref=\"" + THIRD + "\"/><bookref isbnref=\"" + FIRST + "\"/></order>");
    EXPECT_EQ(preloader->part("bookshelf")->length(), 3);
}

} // namespace

namespace {

TEST(BookshelfFinalizeTest, NoBookStartsOnceTheShelfIsFinalised) {
    TestSite site;
    serveThree(site);
    site.hold("book:" + SECOND);
    StartUp s(site.siteRoot(), LIMIT_MS);
    s.signIn();
    // The second book's request is now pending, so the shelf is finalised in the middle of its
    // loading.
    ASSERT_TRUE(s.waitFor([&] { return site.waiting("book:" + SECOND) == 1; }));
    int announced = 0;
    bookshelf->addEventListener(_Bookshelf::INIT, {&announced, "init"}, [&](rt::Event&) { ++announced; });
    bookshelf->finalize();
    site.release("book:" + SECOND);
    // Waits until the late reply was really answered and no loader is busy. Without this the zeros
    // below would hold merely because nothing had arrived yet.
    ASSERT_TRUE(s.waitFor([&] { return site.answered("book:" + SECOND) == 1 && rt::NetLoader::inFlight() == 0; }));
    EXPECT_EQ(site.requests("book:" + THIRD), 0);
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(bookshelf->booksCount(), 0);
    // A second call on a finalised shelf must do no harm.
    bookshelf->finalize();
}

// On an empty shelf the last valid index is the count less one, 0 - 1 = -1, hence the range "0 to
// -1" in the records. Index 0 is refused there just like -1.
TEST(BookshelfLookupTest, LookupsThatFindNothingReportAndGiveNone) {
    service_test::Session session;
    _Bookshelf shelf;
    EXPECT_EQ(shelf.getBook(-1), nullptr);
    EXPECT_EQ(shelf.getBook(0), nullptr);
    EXPECT_EQ(shelf.getDescXML(0), XmlNode());
    EXPECT_EQ(shelf.dir(), "");
    EXPECT_EQ(shelf.getBookByISBN(FIRST), nullptr);
    EXPECT_EQ(session.records(),
              (std::vector<std::string>{
                  "Value[-1] out of range 0 to -1. | location: _Bookshelf/getBook | reference code: 10007",
                  "Value[0] out of range 0 to -1. | location: _Bookshelf/getBook | reference code: 10007",
                  "Value[0] out of range 0 to -1. | location: _Bookshelf/getDescXML | reference code: 10007",
                  "Access empty source error. | location: _Bookshelf/_emptyAccess",
                  "No book of isbn[" + FIRST + "] on the bookshelf. | location: _Bookshelf/getBookByISBN | resource: " +
                      FIRST}));
    // Five records but two prompts: a failed lookup is logged without always being shown to the
    // user.
    EXPECT_EQ(session.host->prompts.size(), 2u);
}

} // namespace
