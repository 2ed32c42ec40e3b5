// The paging wheel on a cursor of its own: labels, taps, drags with their
// rounding and their stops at the ends, typed page ids, and a second book.
#include "PagingTestSupport.h"
#include "ToolbarTestSupport.h"

#include "framework/content/INeedle.h"
#include "framework/content/ISpine.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/text/TextField.h"
#include "tools/PageDisplay.h"
#include "tools/PagingController.h"

#include <cmath>

namespace {

using paging_test::bookFrom;
using paging_test::globalRegistrationsOf;

// A cover and ten single pages, p00 to p10 at indexes 0 to 10. With a play size of 2 the views
// start at 0, 1, 3, 5, 7 and 9, because the cover stands alone.
const std::string TEN = "C 1 1 1 1 1 1 1 1 1 1";

// A wheel 200 px wide (so its centre label is 80 px) at (100, 300).
struct Wheel : toolbar_test::ToolbarSession {
    static constexpr double X = 100;
    static constexpr double Y = 300;
    std::shared_ptr<Book> book;
    std::shared_ptr<INeedle> needle;
    std::shared_ptr<PagingController> wheel;

    // Empty tokens leave book and needle null, for the test of input without a cursor. Otherwise
    // the cursor is placed before it is bound, so the wheel begins labelled at start, with no roll
    // for the test to wait out.
    explicit Wheel(const std::string& tokens = TEN, int playSize = 2, int start = 0) {
        // The groove comes from the theme's library.
        CompiledGraphics::registerInto(graphics);
        wheel = create<PagingController>();
        wheel->setSize(200, 33);
        wheel->setPosition(X, Y);
        ground::addChild(wheel);
        driver.runRenderPass(true);
        if (tokens.empty()) return;
        book = bookFrom(tokens);
        needle = book->spine()->needle();
        needle->setPlaySize(playSize);
        needle->goTo(start);
        wheel->setNeedle(needle);
    }
    // Runs again after a test that has finalized the wheel itself, so finalize has to bear a
    // second call.
    ~Wheel() {
        wheel->finalize();
        ground::removeChild(wheel);
        if (book) book->finalize();
    }

    // The centre texts of the three displays.
    std::string labels() const {
        return wheel->pagePrev()->text() + "|" + wheel->pageCurrent()->text() + "|" + wheel->pageNext()->text();
    }
    rt::Point middleOf(const std::shared_ptr<PageDisplay>& display) const {
        return display->localToGlobal({display->width() / 2, display->height() / 2});
    }
    void tap(const std::shared_ptr<PageDisplay>& display) {
        const rt::Point p = middleOf(display);
        driver.click(p.x, p.y);
    }
    // Presses the centre label and moves by that many labels in steps.
    void hold(double labels) {
        const rt::Point p = middleOf(wheel->pageCurrent());
        driver.pointerMove(p.x, p.y);
        driver.pointerDown(p.x, p.y);
        const double dx = labels * wheel->pageCurrent()->width();
        // Four equal steps, so that the wheel gets moves on the way and not a single jump: half a
        // label forward is -40 px, reached over -10, -20 and -30. The button stays down until
        // releaseAt.
        for (int i = 1; i <= 4; ++i) driver.pointerMove(p.x + dx * i / 4, p.y);
    }
    void releaseAt(double labels) {
        const rt::Point p = middleOf(wheel->pageCurrent());
        driver.pointerUp(p.x + labels * wheel->pageCurrent()->width(), p.y);
    }
    void settle() { driver.runFrames(60); }
    void typeIntoCentre(const std::string& text) {
        tap(wheel->pageCurrent());
        EXPECT_TRUE(wheel->pageCurrent()->editing());
        driver.type(text);
    }
};

TEST(PagingWheelTest, LabelsNameTheViewsBeforeAtAndAfterTheCursor) {
    const struct {
        const char* name;
        std::string book;
        int playSize;
        int index;
        std::string labels;
    } cases[] = {
        {"the cover alone", TEN, 2, 0, "|p00|p01-p02"},
        {"a spread", TEN, 2, 3, "p01-p02|p03-p04|p05-p06"},
        {"the last spread", TEN, 2, 9, "p07-p08|p09-p10|"},
        {"single pages", TEN, 1, 2, "p01|p02|p03"},
        {"a wide page fills the view alone", "C 2 1 1 1", 2, 1, "p00|p01|p03-p04"},
        {"a lone last page", "1 1 1 1 1", 2, 4, "p02-p03|p04|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at index 0, where goTo(0) moves nothing and may return false; that is why the
        // cover case is exempt from the check.
        Wheel w(c.book, c.playSize);
        // Moved from elsewhere: the labels follow once they have rolled.
        ASSERT_TRUE(w.needle->goTo(c.index) || c.index == 0);
        w.settle();
        EXPECT_EQ(w.labels(), c.labels);
        EXPECT_EQ(w.wheel->currentIndex(), w.needle->currentIndex());
        EXPECT_EQ(w.wheel->pageCurrent()->position(), 0);
        // Each display holds its neighbours' labels on either side.
        const auto strip = w.wheel->pageCurrent()->texts();
        EXPECT_EQ(strip[0], w.wheel->pagePrev()->text());
        EXPECT_EQ(strip[2], w.wheel->pageNext()->text());
    }
}

TEST(PagingWheelTest, ADragTurnsByTheRoundedLabelsAndHoldsStillAtTheEnds) {
    const struct {
        const char* name;
        int start;
        // In widths of the centre label; positive moves right, towards earlier pages.
        double labels;
        // What remains of the drag after whole labels are taken off: 1.2 leaves 0.2 and -1.6
        // leaves -0.6, while a drag past either end leaves 0.
        double heldAt;
        // The drag is rounded with halves going up, so -0.5 becomes 0 and 0.5 becomes 1. From 3 a
        // drag of 1.5 first passes the view at 1, and the 0.5 left over turns once more, to the
        // cover; -1.6 goes past 5 to 7.
        int lands;
    } cases[] = {
        {"half a label forward rests", 3, -0.5, -0.5, 3},
        {"past half forward turns", 3, -0.51, -0.51, 5},
        {"half a label back turns", 3, 0.5, 0.5, 1},
        {"a label and a fifth back", 3, 1.2, 0.2, 1},
        {"a label and a half back reaches the cover", 3, 1.5, 0.5, 0},
        {"a label and six tenths forward", 3, -1.6, -0.6, 7},
        {"back from the first view holds still", 0, 0.7, 0, 0},
        {"forward from the last view holds still", 9, -0.7, 0, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Wheel w(TEN, 2, c.start);
        w.hold(c.labels);
        EXPECT_TRUE(w.wheel->dragging());
        EXPECT_NEAR(w.wheel->pageCurrent()->position(), c.heldAt, 1e-9);
        EXPECT_EQ(w.wheel->pagePrev()->position(), w.wheel->pageCurrent()->position());
        w.releaseAt(c.labels);
        w.settle();
        EXPECT_EQ(w.needle->currentIndex(), c.lands);
        EXPECT_FALSE(w.wheel->rolling());
        EXPECT_EQ(w.wheel->pageCurrent()->position(), 0);
        EXPECT_EQ(w.wheel->currentIndex(), c.lands);
        EXPECT_EQ(globalRegistrationsOf(w.wheel.get()), 0);
    }
}

TEST(PagingWheelTest, ATapOnASideLabelTurnsOneViewAndTheCursorRefusesRepeats) {
    const struct {
        const char* name;
        int start;
        std::string taps;  // n: next label, p: previous label, s: settle
        // Two taps without a settle between them turn once: from 1 the second tap falls into the
        // roll towards 2 and adds nothing. At the first and last view the side label is empty and
        // a tap there leaves the cursor alone.
        int lands;
        std::string labels;
    } cases[] = {
        {"next", 1, "n s", 2, "p01|p02|p03"},
        {"back to the cover", 1, "p s", 0, "|p00|p01"},
        {"back at the first view", 0, "p s", 0, "|p00|p01"},
        {"on at the last view", 10, "n s", 10, "p09|p10|"},
        {"twice during one roll", 1, "n n s", 2, "p01|p02|p03"},
        {"twice, settled between", 1, "n s n s", 3, "p02|p03|p04"},
        {"there and back", 4, "n s p s", 4, "p03|p04|p05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Wheel w(TEN, 1, c.start);
        std::istringstream steps(c.taps);
        for (std::string step; steps >> step;) {
            if (step == "n") w.tap(w.wheel->pageNext());
            if (step == "p") w.tap(w.wheel->pagePrev());
            if (step == "s") w.settle();
        }
        EXPECT_EQ(w.needle->currentIndex(), c.lands);
        EXPECT_EQ(w.labels(), c.labels);
        EXPECT_EQ(w.wheel->pageCurrent()->position(), 0);
    }
}

TEST(PagingWheelTest, ATypedPageIdTurnsThereUnlessItIsUnknownOrInView) {
    const struct {
        const char* name;
        std::string typed;
        // ENTER takes the typed id, ESCAPE drops it: p08 then leaves the cursor at 3.
        int endKey;
        // The start of the view that holds the typed page, not the page's own index: p08 has index
        // 8 but is shown from 7. A page already in view causes no turn.
        int lands;
        std::string centre;
    } cases[] = {
        {"an id with spaces", "p 0 8", rt::Keys::ENTER, 7, "p07-p08"},
        {"the last page in view", "p04", rt::Keys::ENTER, 3, "p03-p04"},
        {"the first page in view", "p03", rt::Keys::ENTER, 3, "p03-p04"},
        {"an unknown id", "zz", rt::Keys::ENTER, 3, "p03-p04"},
        {"escape", "p08", rt::Keys::ESCAPE, 3, "p03-p04"},
        {"the cover", "p00", rt::Keys::ENTER, 0, "p00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Wheel w(TEN, 2, 3);
        w.typeIntoCentre(c.typed);
        EXPECT_EQ(w.stage().focus(), w.wheel->pageCurrent()->currentField());
        w.driver.key(c.endKey);
        // Checked before settling: the entry closes with the key press, even when a turn is still
        // to roll.
        EXPECT_FALSE(w.wheel->pageCurrent()->editing());
        EXPECT_NE(w.stage().focus(), w.wheel->pageCurrent()->currentField());
        EXPECT_EQ(w.wheel->pageCurrent()->currentField()->type(), rt::TextFieldType::Dynamic);
        w.settle();
        EXPECT_EQ(w.needle->currentIndex(), c.lands);
        EXPECT_EQ(w.wheel->pageCurrent()->text(), c.centre);
        EXPECT_EQ(globalRegistrationsOf(w.wheel->pageCurrent().get()), 0);
    }
}

TEST(PagingWheelTest, BindingAnotherBookLabelsItEvenAtTheSameIndex) {
    Wheel w(TEN, 2, 3);
    auto other = bookFrom(TEN, "q");
    auto second = other->spine()->needle();
    second->goTo(3);
    // Both cursors stand at 3, so a wheel that compared only the index would keep the p labels.
    // They have to change without a roll.
    w.wheel->setNeedle(second);
    EXPECT_EQ(w.labels(), "q01-q02|q03-q04|q05-q06");
    // The first cursor is no longer heard, the second is.
    w.needle->goTo(7);
    // Gives a roll time to show, in case the wheel still listened to the first cursor.
    w.settle();
    EXPECT_EQ(w.labels(), "q01-q02|q03-q04|q05-q06");
    second->goTo(5);
    w.settle();
    EXPECT_EQ(w.labels(), "q03-q04|q05-q06|q07-q08");
    // A change of mode labels at once.
    second->setPlaySize(1);
    EXPECT_EQ(w.wheel->pageCurrent()->text(), "q05");
    other->finalize();
}

TEST(PagingWheelTest, InputBeforeACursorIsBoundAndAfterFinalizeDoesNothing) {
    Wheel w("");
    w.tap(w.wheel->pageNext());
    w.hold(1);
    EXPECT_FALSE(w.wheel->dragging());
    w.releaseAt(1);
    w.tap(w.wheel->pageCurrent());
    EXPECT_FALSE(w.wheel->pageCurrent()->editing());
    EXPECT_EQ(w.labels(), "||");
    EXPECT_EQ(globalRegistrationsOf(w.wheel.get()), 0);

    // Released in the middle of a drag and of a roll.
    auto book = bookFrom(TEN);
    auto needle = book->spine()->needle();
    w.wheel->setNeedle(needle);
    w.tap(w.wheel->pageNext());
    ASSERT_TRUE(w.wheel->rolling());
    w.hold(-0.3);
    ASSERT_TRUE(w.wheel->dragging());
    w.wheel->finalize();
    EXPECT_EQ(globalRegistrationsOf(w.wheel.get()), 0);
    EXPECT_EQ(w.wheel->needle(), nullptr);
    // The pointer comes up only after the wheel has let go of its cursor; neither this nor the
    // frames that follow may need it.
    w.releaseAt(-0.3);
    w.settle();
    // The cursor comes from the book and has to go on working without the wheel.
    EXPECT_TRUE(needle->goTo(5));
    book->finalize();
}

} // namespace
