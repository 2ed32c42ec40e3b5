// The download list read, changed and written back, and what it refuses.
#include "ServiceTestSupport.h"

#include "app/BookFilter.h"
#include "app/DownloadList.h"

#include <gtest/gtest.h>

namespace {

using service_test::Session;

// Each test works on one folder's download.list, through DownloadList and also as raw bytes, so a
// mistake that reading and writing share would still show.
class DownloadListTest : public ::testing::Test {
protected:
    // The hooks go first, so a test that stopped early leaves no write limit behind for the next
    // one.
    void TearDown() override {
        rt::Files::setTestHooks({});
        rt::Files::removeFolder(working);
    }
    std::optional<std::string> file() const { return rt::Files::readAll(working + "/download.list"); }

    // Only the parent folder exists at the start: the first read finds no list, and the first save
    // must succeed without the folder having been made here.
    std::string working = rt::Files::createTempFolder().value_or("") + "/velmorarydex";
};

TEST_F(DownloadListTest, ListsRoundTripThroughTheFile) {
    EXPECT_TRUE(DownloadList::read(working).isbns().empty());

    DownloadList list = DownloadList::read(working);
    EXPECT_TRUE(list.add("9789990100020"));
    EXPECT_TRUE(list.add("9789990100013"));
    ASSERT_TRUE(list.save(working));
    // Added as ...020 then ...013, written in sorted order with one bar between and none at the
    // end.
    EXPECT_EQ(file(), "9789990100013|9789990100020");
    DownloadList again = DownloadList::read(working);
    EXPECT_EQ(again.isbns(), list.isbns());
    EXPECT_TRUE(again.contains("9789990100013"));

    // What another writer may leave: a byte-order mark, empty pieces.
    const struct {
        // The second text splits into six pieces, four of them empty, and gives two ISBNs; hyphens
        // are kept.
        std::string text;
        std::set<std::string> isbns;
    } cases[] = {
        {"\xEF\xBB\xBF" "9789990100013", {"9789990100013"}},
        {"||9789990100013||978-1-56619-909-4|", {"9789990100013", "978-1-56619-909-4"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(rt::Files::writeAll(working + "/download.list", c.text));
        EXPECT_EQ(DownloadList::read(working).isbns(), c.isbns) << c.text;
    }
}

TEST_F(DownloadListTest, OnlyISBNsAreAddedSoNoneSplitsTheList) {
    DownloadList list;
    for (const char* bad : {"978|999", "", "978 999", "../978", "978\n999"}) EXPECT_FALSE(list.add(bad)) << bad;
    EXPECT_TRUE(list.add("080442957X"));
    // The refused texts must leave no trace, so the file holds just the one accepted ISBN.
    ASSERT_TRUE(list.save(working));
    EXPECT_EQ(file(), "080442957X");
}

TEST_F(DownloadListTest, AFailedWriteLeavesTheOldList) {
    DownloadList list;
    list.add("9789990100013");
    ASSERT_TRUE(list.save(working));
    list.add("9789990100020");
    // The new list needs 27 bytes (13 + 1 + 13), so the write breaks off in the first ISBN. The
    // old text survives only if it is not overwritten in place.
    rt::Files::setTestHooks({.failAfterBytes = 5});
    EXPECT_FALSE(list.save(working));
    rt::Files::setTestHooks({});
    EXPECT_EQ(file(), "9789990100013");
}

// A filter of three ISBNs whose second the definition lacks.
TEST(BookFilterTest, KeepsTheNamedBooksInFilterOrderWithoutGroups) {
    Session session;
    const auto definition = service_test::parse(
        "<shelf dir=\"content/\"><books><book isbn=\"A\" dir=\"a/\"/><book isbn=\"B\" dir=\"b/\"/>"
        "<book isbn=\"C\" dir=\"c/\"/><book isbn=\"A\" dir=\"second-a/\"/></books>"
        "<order><group caption=\"All\"><bookref isbnref=\"A\"/></group></order></shelf>");
    // C is found, X is logged and passed over, and A matches two books, of which the first (dir
    // a/) is taken. The root is renamed and the group gives way to plain references.
    const XmlDocument filtered = BookFilter::apply(definition, {"C", "X", "A"});
    EXPECT_EQ(filtered.markup(),
              "<bookshelf dir=\"content/\"><books><book isbn=\"C\" dir=\"c/\"/><book isbn=\"A\" dir=\"a/\"/></books>"
              "<order><bookref isbnref=\"C\"/><bookref isbnref=\"A\"/></order></bookshelf>");
    EXPECT_EQ(session.records(),
              std::vector<std::string>{"Filtering unknown isbn[X]. | location: _Bookshelf/_parseXML"});
    // The definition itself is left as it was.
    EXPECT_EQ(definition.root().child("books").children("book").size(), 4u);
}

} // namespace
