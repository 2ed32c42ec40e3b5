// The cover row: the covers of a group in bookref order, its width at rest,
// and the magnification that follows the pointer frame by frame.
#include "ShelfTestSupport.h"

#include "bookmenus/CoverArranger.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using shelf_test::SAMPLE_BOOKS;
using shelf_test::ShelfSession;

// The group is written as text and parsed, so the row gets real bookref nodes. The ISBNs enter the
// attribute unescaped and must hold no quotes, ampersands or angle brackets.
std::vector<XmlNode> bookrefs(const std::vector<std::string>& isbns) {
    std::string text = "<group>";
    for (const auto& isbn : isbns) text += "<bookref isbnref=\"" + isbn + "\"/>";
    auto doc = shelf_test::parse(text + "</group>");
    return doc.root().children("bookref");
}

struct Row {
    ShelfSession& s;
    std::shared_ptr<CoverArranger> row = create<CoverArranger>();

    // Adding a cover does not show it; that waits for showCovers. With the row at (50, 500), stage
    // y = 500 is the baseline the covers stand on, and a row x is the stage x less 50.
    Row(ShelfSession& session, std::size_t books) : s(session) {
        for (const auto& book : s.sampleBooks(books)) row->addCover(s.cover(book));
        s.stage().addChild(row);
        row->setPosition(50, 500);
    }
    // A Row declared after its session is destroyed before it, so the row is finalized while the
    // stage still exists.
    ~Row() { row->finalize(); }
    std::vector<double> heights() const {
        std::vector<double> out;
        for (const auto& c : row->shownCovers()) out.push_back(c->height());
        return out;
    }
};

TEST(CoverArrangerTest, AGroupShowsItsKnownBooksInBookrefOrderSideBySide) {
    ShelfSession s;
    Row r(s, 4);
    EXPECT_EQ(r.row->coversCount(), 0);
    // The second ISBN belongs to no added cover and is passed over without a gap: four bookrefs
    // give three covers.
    r.row->showCovers(bookrefs({SAMPLE_BOOKS[3].isbn, "9780000000000", SAMPLE_BOOKS[0].isbn, SAMPLE_BOOKS[2].isbn}));
    s.driver.runRenderPass();
    ASSERT_EQ(r.row->coversCount(), 3);
    const auto& shown = r.row->shownCovers();
    EXPECT_EQ(shown[0]->shelfBook()->isbn(), SAMPLE_BOOKS[3].isbn);
    EXPECT_EQ(shown[1]->shelfBook()->isbn(), SAMPLE_BOOKS[0].isbn);
    EXPECT_EQ(shown[2]->shelfBook()->isbn(), SAMPLE_BOOKS[2].isbn);
    // A three to four page at the rest height of 297 is 297 * 3 / 4 = 222.75 wide. Spacing lies
    // between covers, so three covers have two gaps.
    const double w = 222.75;
    EXPECT_DOUBLE_EQ(r.row->width(), 3 * w + 2 * CoverArranger::COVER_SPACING);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(shown[i]->x(), i * (w + CoverArranger::COVER_SPACING));
        EXPECT_DOUBLE_EQ(shown[i]->y(), 0);
        EXPECT_EQ(shown[i]->parent(), r.row.get());
    }
    // A book left out of the group keeps its cover in the arranger, found by ISBN but without a
    // parent.
    EXPECT_EQ(r.row->getCoverByISBN(SAMPLE_BOOKS[1].isbn)->parent(), nullptr);

    r.row->showCovers(bookrefs({SAMPLE_BOOKS[1].isbn}));
    EXPECT_EQ(r.row->coversCount(), 1);
    EXPECT_DOUBLE_EQ(r.row->width(), w);
    // The reference taken before the second showCovers follows the row's own list, so it now
    // counts one.
    EXPECT_EQ(shown.size(), 1u);
    r.row->clear();
    EXPECT_EQ(r.row->coversCount(), 0);
    EXPECT_DOUBLE_EQ(r.row->width(), 0);
}

TEST(CoverArrangerTest, ThePointerOverTheRowMagnifiesByATenthPerFrameAndLeavingUndoesIt) {
    for (const double rate : {60.0, 30.0}) {
        SCOPED_TRACE(rate);
        ShelfSession s;
        s.stage().setFrameRate(rate);
        Row r(s, 3);
        r.row->showCovers(bookrefs({SAMPLE_BOOKS[0].isbn, SAMPLE_BOOKS[1].isbn, SAMPLE_BOOKS[2].isbn}));
        s.driver.runRenderPass();
        const double restWidth = r.row->width();
        r.row->setEnabled(true);
        // Over the middle cover's centre, above the baseline.
        const double middle = 50 + restWidth / 2;
        s.driver.pointerMove(middle, 400);
        // The step grows as the rate falls: 0.1 at 60 frames a second takes 10 frames, 0.2 at 30
        // takes 5, a sixth of a second either way.
        const double step = 0.1 * 60 / rate;
        int frames = 0;
        for (; r.row->coverScale() < 1 && frames < 20; ++frames) {
            s.driver.runFrame();
            EXPECT_NEAR(r.row->coverScale(), std::min(1.0, step * (frames + 1)), 1e-9);
        }
        EXPECT_EQ(frames, static_cast<int>(std::round(1 / step)));
        s.driver.runFrame();
        const auto& shown = r.row->shownCovers();
        // Full height is 297 / 0.9 = 330. The neighbours, further from the pointer, grow by less.
        EXPECT_NEAR(shown[1]->height(), 330, 1e-9);
        EXPECT_NEAR(shown[1]->x() + shown[1]->width() / 2, restWidth / 2, 1e-9) << "the growth is shared";
        for (int i : {0, 2}) {
            EXPECT_GT(shown[i]->height(), 297);
            EXPECT_LT(shown[i]->height(), 330);
        }

        // Below the baseline (over the download buttons) the pointer is off the row.
        s.driver.pointerMove(middle, 500 + 10);
        for (frames = 0; r.row->coverScale() > 0 && frames < 20; ++frames) s.driver.runFrame();
        EXPECT_EQ(frames, static_cast<int>(std::round(1 / step)));
        // Compared exactly: growing and shrinking again must leave no rounding remainder in the
        // rest size.
        EXPECT_EQ(r.heights(), (std::vector<double>{297, 297, 297}));
        EXPECT_DOUBLE_EQ(shown[0]->x(), 0);
        EXPECT_DOUBLE_EQ(shown[2]->x(), restWidth - shown[2]->width());

        // Disabled, the row follows the pointer no more.
        r.row->setEnabled(false);
        s.driver.pointerMove(middle, 400);
        s.driver.runFrame();
        EXPECT_EQ(r.row->coverScale(), 0);
    }
}

} // namespace
