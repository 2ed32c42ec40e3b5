/*
 * These tests drive a book's page cursor through short text scripts and compare the views it
 * shows. Token strings become a package and then a book; a Cursor listens to the needle and to the
 * papers, runs one action at a time and checks the events and highlights that the action caused.
 * runScenario() joins the resulting views into one line, which a table states as the expected
 * text. Further tests walk whole books in both directions, watch the command registration and
 * count warnings. Needles register with the global commander, so the fixture compares its
 * registrations before and after each test.
 */
#include "ContentTestSupport.h"

#include "app/commander.h"
#include "content/Needle.h"
#include "content/Paper.h"
#include "framework/content/INeedle.h"
#include "framework/content/IPage.h"
#include "framework/events/Commands.h"
#include "framework/events/NeedleEvent.h"
#include "framework/events/PaperEvent.h"

#include <set>
#include <sstream>

using namespace content_test;

namespace {

// A spine described by tokens: "C" the cover, "1" a page, "2" a wide page
// (block size 2), "0" a page of block size 0, "-" an entry naming no paper.
std::string packageFrom(const std::string& tokens) {
    std::istringstream in(tokens);
    std::string token, items, refs;
    bool cover = false;
    // Counts "-" entries too, so an id's number is the entry's spine position: "C - 1" gives items
    // p0 and p2 and the references p0, none, p2.
    for (int i = 0; in >> token; ++i) {
        const std::string id = "p" + std::to_string(i);
        // The guide always points to p0.jpg, so "C" belongs at the front of the tokens.
        if (token == "C") cover = true;
        // No item has the id "none", which leaves this spine entry without a paper.
        refs += "<itemref idref=\"" + (token == "-" ? "none" : id) + "\"/>";
        if (token == "-") continue;
        const std::string block = token == "C" ? "1" : token;
        items += "<item id=\"" + id + "\" href=\"" + id + ".jpg\" media-type=\"application/x-jpg\" blockSize=\"" +
                 block + "\"/>";
    }
    return "<package xmlns=\"http://www.idpf.org/2007/opf\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
           "<dc:date>2020-01-01</dc:date><dc:date>2020-12-31</dc:date></metadata><manifest>" +
           items + "</manifest><spine>" + refs + "</spine><guide>" +
           (cover ? "<reference type=\"cover\" href=\"p0.jpg\"/>" : "") + "</guide></package>";
}

std::string viewText(const PageList& pages) {
    std::string out = "[";
    for (size_t i = 0; i < pages.size(); ++i) out += (i ? "," : "") + std::to_string(pages[i]->index());
    return out + "]";
}

// The cursor of one book, with every event it and its papers send.
class Cursor {
public:
    // The model is built here, before the listeners are attached, so events sent while building
    // are not recorded.
    explicit Cursor(const std::string& tokens) : book_(bookOf(packageFrom(tokens))) {
        needle_ = book_->spine()->needle();
        for (const char* type : {NeedleEvent::BEFORE_MOVE, NeedleEvent::AFTER_MOVE, NeedleEvent::CHANGE_PLAY_SIZE})
            needle_->addEventListener(type, rt::ListenerId{this, type}, [this](rt::Event& e) {
                events_.push_back(e.type());
                if (e.type() == NeedleEvent::BEFORE_MOVE && veto_) {
                    // A veto serves once. The event is already recorded at this point, so a vetoed
                    // move still shows its "beforeMove".
                    veto_ = false;
                    e.preventDefault();
                }
            });
        for (int i = 0; i < book_->spine()->pagesCount(); ++i) {
            auto paper = book_->spine()->getPage(i)->paper();
            // Entries without a paper have nothing to highlight and are left out of the highlight
            // check as well.
            if (!paper) continue;
            papers_.insert(paper.get());
            for (const char* type : {PaperEvent::HIGHLIGHT, PaperEvent::DE_HIGHLIGHT})
                paper->addEventListener(type, rt::ListenerId{this, type}, [this, i](rt::Event& e) {
                    // The spine position goes into the text, as in "hi3" or "de3", so the order
                    // across papers can be compared.
                    events_.push_back(std::string(e.type() == PaperEvent::HIGHLIGHT ? "hi" : "de") + std::to_string(i));
                });
        }
    }
    // Runs while the members still exist, because the listeners write to events_ if finalizing
    // sends anything.
    ~Cursor() { book_->finalize(); }

    INeedle& needle() { return *needle_; }
    Book& book() { return *book_; }

    // Example: page 4 in single mode, then play size 2, shows "[3,4]@4", as the current index
    // stays 4 while the view starts at 3.
    std::string view() const {
        std::string out = viewText(needle_->pages());
        if (!needle_->pages().empty() && needle_->currentIndex() != needle_->pages().front()->index())
            out += "@" + std::to_string(needle_->currentIndex());
        return out;
    }

    // Runs one action and gives what it shows: the view, or "-" when nothing
    // happened. Checks the events each kind of action must send.
    std::string run(const std::string& action) {
        // Must be taken before the action, as the expected "de" events are made from the pages
        // that were in view.
        const PageList before = needle_->pages();
        events_.clear();
        // Stays empty for a play size change, which returns before the value is read.
        std::optional<bool> moved;
        const char kind = action[0];
        const std::string arg = action.substr(1);
        switch (kind) {
        case 'n': moved = needle_->next(); break;
        case 'p': moved = needle_->prev(); break;
        case 'g': moved = needle_->goTo(std::stoi(arg)); break;
        case 'h':
            // The dispatch result is not used; whether the cursor moved is read from the last
            // event, as for a reset.
            commander::dispatchCommand(Commands::HISTORY_BACK);
            moved = !events_.empty() && events_.back() == NeedleEvent::AFTER_MOVE;
            break;
        case 'r': needle_->reset(); moved = !events_.empty() && events_.back() == NeedleEvent::AFTER_MOVE; break;
        case 's': needle_->setPlaySize(std::stoi(arg)); break;
        // A close that leaves another window open sends nothing and keeps the view. The last one
        // returns to the start: after two opens at [3,4], three closes show [3,4], [0] and [0].
        case 'c': book_->close(); moved = !events_.empty(); break;
        // An empty text means that the action shows nothing, and runScenario() leaves it out.
        case 'o': book_->open(); return "";
        case 'v': veto_ = true; return "";
        case '?': {
            // The argument reads index:size, so "3:2" asks for index 3 with play size 2.
            const size_t colon = arg.find(':');
            auto pages = needle_->getPagesByIndex(std::stoi(arg.substr(0, colon)),
                                                  static_cast<unsigned>(std::stoi(arg.substr(colon + 1))));
            EXPECT_TRUE(events_.empty()) << "a query sent events";
            return pages ? viewText(*pages) : "-";
        }
        default: ADD_FAILURE() << "unknown action " << action; return "";
        }
        // Runs after refused and vetoed actions too, since these must leave the highlights as they
        // were.
        checkHighlights();
        // A play size change sends its events even when the view stays the same, as with "s0" on
        // [0].
        if (kind == 's') {
            expectEvents(before, needle_->pages(), NeedleEvent::CHANGE_PLAY_SIZE);
            return view();
        }
        if (*moved) {
            expectEvents(before, needle_->pages(), NeedleEvent::AFTER_MOVE);
            return view();
        }
        // A refused move sends nothing; a vetoed one only its "beforeMove".
        EXPECT_TRUE(events_.empty() || events_ == std::vector<std::string>{NeedleEvent::BEFORE_MOVE}) << action;
        EXPECT_EQ(viewText(needle_->pages()), viewText(before)) << action;
        // A close without effect still shows the view, so that a scenario can tell where the
        // cursor stands.
        return kind == 'c' ? view() : "-";
    }

private:
    // Going from [0] to [1,2] must give beforeMove, de0, hi1, hi2, afterMove. A page that stays in
    // view is dimmed and lit again: from [4] to [3,4] the order is de4, hi3, hi4, then the play
    // size event.
    void expectEvents(const PageList& left, const PageList& shown, const char* last) {
        std::vector<std::string> expected;
        // A play size change has no "beforeMove", so a pending veto is not used up by it.
        if (std::string(last) == NeedleEvent::AFTER_MOVE) expected.push_back(NeedleEvent::BEFORE_MOVE);
        for (const auto& page : left) expected.push_back("de" + std::to_string(page->index()));
        for (const auto& page : shown) expected.push_back("hi" + std::to_string(page->index()));
        expected.push_back(last);
        EXPECT_EQ(events_, expected);
    }
    // Exactly the papers in view are highlighted.
    void checkHighlights() const {
        // Papers are compared by address, which works because the view and the listeners' set
        // refer to the same objects.
        std::set<const IPaper*> inView;
        for (const auto& page : needle_->pages()) inView.insert(page->paper().get());
        for (const IPaper* paper : papers_) EXPECT_EQ(paper->highlight(), inView.count(paper) == 1) << paper->id();
    }

    // Keeps the model alive for as long as papers_ holds plain pointers into it.
    std::shared_ptr<Book> book_;
    std::shared_ptr<INeedle> needle_;
    std::set<const IPaper*> papers_;
    std::vector<std::string> events_;
    bool veto_ = false;
};

std::string runScenario(const std::string& tokens, int mode, const std::string& actions) {
    Cursor cursor(tokens);
    // Mode 2 needs no call, as a new cursor already shows spreads. The events of this change are
    // dropped when the first action clears the list.
    if (mode == 1) cursor.needle().setPlaySize(1);
    // The text begins with the view before any action, so "n" on a book with a cover gives "[0]
    // [1,2]".
    std::string out = cursor.view();
    std::istringstream in(actions);
    for (std::string action; in >> action;) {
        const std::string shown = cursor.run(action);
        if (!shown.empty()) out += " " + shown;
    }
    return out;
}

class NeedleTest : public ::testing::Test {
protected:
    // Fails a test whose cursor leaves its "historyBack" registration behind.
    void TearDown() override { EXPECT_EQ(commander::registrations(), registered); }
    Session session;
    // Taken when the fixture is built, before the test makes a cursor.
    std::vector<std::pair<std::string, const void*>> registered = commander::registrations();
};

// Seven entries with indexes 0 to 6: the cover stands alone and the spreads are [1,2], [3,4] and
// [5,6].
const std::string B = "C 1 1 1 1 1 1";

} // namespace

// Each line: a book, its mode, the actions (n next, p prev, gN goTo, h the
// command "historyBack", r reset, sN play size, o/c open/close the book, v
// veto the next "beforeMove", ?I:S getPagesByIndex) and what each shows: the
// view, "@" the current index when it is not the view's first page, "-" for
// nothing. Every action is checked for its events and highlights.
TEST_F(NeedleTest, Scenarios) {
    // Eleven moves from page 0 leave eleven pages behind, but ten are kept, so the start is
    // dropped. Going back shows 10 down to 1, and the eleventh step back shows "-".
    std::string tenBack = "[0]", tenMoves, tenPages = "1 1 1 1 1 1 1 1 1 1 1 1 1";
    for (int i = 1; i <= 11; ++i) tenMoves += "g" + std::to_string(i) + " ", tenBack += " [" + std::to_string(i) + "]";
    for (int i = 10; i >= 1; --i) tenBack += " [" + std::to_string(i) + "]";
    tenBack += " -";
    const struct {
        const char* name;
        std::string book;
        int mode;
        std::string actions;
        std::string shows;
    } scenarios[] = {
        {"double with a cover", B, 2, "n n p p p", "[0] [1,2] [3,4] [1,2] [0] -"},
        {"the index in view", B, 2, "n g2 g1 h h", "[0] [1,2] [1,2] - - [0]"},
        {"the last spread, never clamped", B, 2, "g5 g6 n g100 g-1 g-2", "[0] [5,6] [5,6] - - [0] -"},
        {"single mode", B, 1, "g-1 n n g3 ?3:2 ?-1:1", "[0] - [1] [2] [3] [2,3] -"},
        {"single to double keeps the index", B, 1, "g4 s2 n", "[0] [4] [3,4]@4 [5,6]"},
        {"double to single", B, 2, "g3 s1 n p s2", "[0] [3,4] [3] [4] [3] [3,4]"},
        {"history back", B, 2, "g1 g3 g5 h h h h", "[0] [1,2] [3,4] [5,6] [3,4] [1,2] [0] -"},
        {"reset keeps the history", B, 2, "g1 g3 r h h h", "[0] [1,2] [3,4] [0] [1,2] [0] -"},
        {"ten entries of history", tenPages, 1, tenMoves + "h h h h h h h h h h h", tenBack},
        {"no cover", "1 1 1 1 1", 2, "n n n g-1 p", "[0,1] [2,3] [4] - - [2,3]"},
        {"no cover, single", "1 1 1", 1, "g-1 n n n", "[0] - [1] [2] -"},
        {"a wide page", "C 2 1 1 1", 2, "n ?2:2 n p", "[0] [1] [1] [3,4] [1]"},
        // Back in single mode lands on the entry a wide page covered, as stepping by the play size does.
        {"a wide page, single", "1 2 1 1", 1, "n n n p", "[0] [1] [3] - [2]"},
        {"vetoes", B, 2, "v n n v h h", "[0] - [1,2] - -"},
        {"a vetoed reset", B, 2, "g3 v r n", "[0] [3,4] - [5,6]"},
        {"two windows, then none", B, 2, "o o g3 c c c", "[0] [3,4] [3,4] [0] [0]"},
        {"block sizes below 1", "C 0 0 1", 2, "n n n", "[0] [1,2] [3] -"},
        {"an entry without a paper", "C 1 - 1 1", 2, "n n n p", "[0] [1] [3,4] - [1]"},
        {"an entry without a paper, single", "1 - 1", 1, "n p g1", "[0] [2] [0] -"},
        {"a play size below 1", B, 2, "s0 n", "[0] [0] [1]"},
    };
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(runScenario(s.book, s.mode, s.actions), s.shows);
    }
}

// Walking a well-formed book forth in either mode: every position lies in
// exactly one view (a wide page's second position in its view). The walk
// back meets the same views, but in single mode over a wide page, where it
// steps onto the entry the wide page covered.
TEST_F(NeedleTest, WalksShowEveryPageOnce) {
    for (const char* tokens : {"C 1 1 1 1 1 1", "C 1 1 1 1 1 1 1", "1 1 1 1 1", "C 2 1 1 2 1", "1 1 2 1 1", "C"}) {
        for (int mode : {1, 2}) {
            SCOPED_TRACE(std::string(tokens) + " in mode " + std::to_string(mode));
            Cursor cursor(tokens);
            // Set before the first view is read, so the walk forth and the walk back use the same
            // mode.
            cursor.needle().setPlaySize(mode);
            const int count = cursor.book().spine()->pagesCount();
            std::vector<std::string> forth;
            std::vector<int> covered(static_cast<size_t>(count), 0);
            // At most count + 1 views are read, so a next() that kept succeeding could not hang
            // the test.
            for (int steps = 0; steps <= count; ++steps) {
                forth.push_back(viewText(cursor.needle().pages()));
                // A view adds to each position that its pages span: a wide page at index 1 counts
                // for 1 and 2. A block size below 1 counts as one position, and a span past the
                // end is cut.
                for (const auto& page : cursor.needle().pages())
                    for (int k = 0; k < std::max(1, page->paper()->blockSize()) && page->index() + k < count; ++k)
                        ++covered[static_cast<size_t>(page->index() + k)];
                if (!cursor.needle().next()) break;
            }
            // A zero would be a position that was skipped, a two one that was shown twice.
            EXPECT_EQ(covered, std::vector<int>(static_cast<size_t>(count), 1));
            if (mode == 1 && std::string(tokens).find('2') != std::string::npos) continue;
            // Starts with the view where the walk forth ended. The loop allows one view more than
            // that walk had, enough to reveal a surplus without running on.
            std::vector<std::string> back{viewText(cursor.needle().pages())};
            while (cursor.needle().prev() && back.size() <= forth.size()) back.push_back(viewText(cursor.needle().pages()));
            // Reversed, the walk back must give the same list, first view to last.
            EXPECT_EQ(std::vector<std::string>(back.rbegin(), back.rend()), forth);
        }
    }
}

TEST_F(NeedleTest, TheHistoryBackRegistrationGoesWithTheCursor) {
    {
        Cursor cursor(B);
        EXPECT_EQ(commander::registrations().size(), registered.size() + 1);
        // Finalizing the needle alone takes the registration away while the book still exists.
        cursor.needle().finalize();
        EXPECT_EQ(commander::registrations(), registered);
        // A second call must change nothing; the cursor's destructor then finalizes the book as
        // well.
        cursor.needle().finalize();
    }
    // A cursor released without finalize, as a book whose load stopped early.
    auto needle = bookOf(packageFrom(B))->spine()->needle();
    // The temporary book handle is gone after the statement above, yet the needle is held here and
    // stays registered until the reset.
    EXPECT_EQ(commander::registrations().size(), registered.size() + 1);
    needle.reset();
    EXPECT_EQ(commander::registrations(), registered);
}

TEST_F(NeedleTest, AnEntryWithoutAPaperIsWarnedOnce) {
    // Before the cursor is made, so a warning given while the book is built would count too.
    session.forget();
    Cursor cursor("1 - 1 1");
    cursor.needle().setPlaySize(1);
    for (int i = 0; i < 3; ++i) {
        // In single mode this goes from 0 over the empty entry to 2, and prev() comes back over
        // it. Three rounds cross it six times for the one warning expected.
        cursor.needle().next();
        cursor.needle().prev();
    }
    EXPECT_EQ(session.logged("Page without a paper skipped."), 1);
}
