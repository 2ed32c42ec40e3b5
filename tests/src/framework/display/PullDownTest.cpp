/*
 * Drives a pull-down list with simulated pointer input and direct calls, and checks what it shows,
 * which row is chosen and which changes it announces. The Fonts fixture puts one at a fixed place
 * on the stage, so the tests can click at plain stage coordinates, and its CHANGE listener writes
 * each announcement into events. Several tests reach into the children by index: child 1 is the
 * sprite that draws the box and holds the rows, child 3 the open button. The fixture also installs
 * the global debug object, through which a faulty row is reported to the log and the host. The
 * global dispatcher's registrations show whether the pull-down is still watching for presses.
 */
#include "UiTestSupport.h"

#include "app/_Debug.h"
#include "framework/core/create.h"
#include "framework/display/PullDown.h"
#include "framework/display/PullDownButtonOpen.h"
#include "framework/display/PullDownItem.h"
#include "framework/logging/IReportHost.h"
#include "runtime/input/MouseEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Item = IPullDown::Item;
using ui_test::UiSession;

// Keeps the prompts so that a test can count them, and fails the test if anything asks the program
// to exit.
struct Host : IReportHost {
    std::vector<std::string> prompts;
    bool arePlatformReady() const override { return true; }
    void prompt(const std::string& text) override { prompts.push_back(text); }
    void exitProgram(int) override { ADD_FAILURE(); }
};

// A pull-down of font names at (100, 300), 120 by 20: its label spans x 101.5
// to 208.5, its open button x 208.5 to 218.5; open, the rows stand 20 high
// above it, the first at the top (y 240, 260 and 280 for three rows).
struct Fonts {
    // Declared first, so it is made before the pull-down and destroyed after it.
    UiSession session;
    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::shared_ptr<PullDown> pullDown;
    std::vector<std::string> events;

    explicit Fonts(std::vector<std::string> labels = {"Serif", "Sans", "Mono"}) {
        ::debug = std::make_shared<_Debug>(session.capture.logger);
        ::debug->setHost(host);
        pullDown = create<PullDown>();
        // The data is a std::string such as "Sans.ttf"; reading it back takes an any_cast to
        // exactly that type.
        for (const auto& label : labels) pullDown->addItem(std::make_shared<Item>(label, label + ".ttf"));
        pullDown->setSize(120, 20);
        pullDown->setPosition(100, 300);
        pullDown->render();
        session.stage().addChild(pullDown);
        pullDown->addEventListener(PullDown::CHANGE, rt::ListenerId{this, "change"}, [this](rt::Event&) {
            // The -9 stands for a fixture that has already let go of its pull-down, so a change
            // heard after pullDown.reset() can be told from one with a real index.
            events.push_back("change " + std::to_string(pullDown ? pullDown->selectedIndex() : -9));
        });
        // One frame is run so that the pull-down is laid out on the stage before a test clicks on
        // it.
        session.driver.runFrame();
    }
    // The global debug object uses the session's logger. The destructor's body runs before the
    // members go, so it is dropped while that logger still exists.
    ~Fonts() { ::debug.reset(); }

    void clickLabel() { session.driver.click(150, 310); }
    void clickButton() { session.driver.click(213, 310); }
    // Aims at the middle of a row: row 1 spans y 260 to 280, and 250 + 20 * 1 is 270. This holds
    // for three rows only, because the list grows upwards and a fourth row moves the first up to
    // 220.
    void clickRow(int i) { session.driver.click(150, 250 + 20 * i); }
    // Gives nullopt both when no item is chosen and when the chosen item has no label.
    std::optional<std::string> selectedLabel() const {
        auto item = pullDown->selectedItem();
        return item ? item->label : std::nullopt;
    }
    // Whether the rows' place above the box shows only the stage's ground.
    bool rowsHidden() const {
        // The pixel at (50, 50) lies clear of the pull-down and serves as the ground colour. The
        // scan ends at y 298, just short of the box's top edge at 300.
        const QImage shot = session.driver.render();
        for (int y = 240; y < 299; ++y)
            for (int x = 100; x < 220; ++x)
                if (shot.pixel(x, y) != shot.pixel(50, 50)) return false;
        return true;
    }
    // Measures the sprite's own drawing in its own coordinates, where y 0 is the top of the closed
    // box. Something must have been drawn, since the result is dereferenced unchecked.
    rt::Rect boxDrawn() const {
        return *std::static_pointer_cast<rt::Sprite>(pullDown->getChildAt(1))->graphics().bounds(false);
    }
};

TEST(PullDownTest, AClickOnARowChoosesItClosesAndAnnouncesTheChange) {
    Fonts f;
    EXPECT_EQ(f.pullDown->itemsCount(), 3u);
    EXPECT_EQ(f.pullDown->selectedIndex(), 0);
    // Index 0 is the starting value, yet the label stays empty until a row is chosen.
    EXPECT_EQ(f.pullDown->labelText(), "");
    EXPECT_FALSE(f.pullDown->opened());
    EXPECT_EQ(f.boxDrawn(), (rt::Rect{0, 0, 120, 20}));
    EXPECT_TRUE(f.rowsHidden());
    // Closed, the rows can be neither seen nor clicked.
    f.clickRow(1);
    EXPECT_TRUE(f.events.empty());
    EXPECT_TRUE(f.rowsHidden());

    f.clickButton();
    EXPECT_TRUE(f.pullDown->opened());
    EXPECT_FALSE(f.rowsHidden());
    // Three rows of 20 reach 60 above the box, and with the box's own 20 the drawing is 80 high.
    EXPECT_EQ(f.boxDrawn(), (rt::Rect{0, -60, 120, 80}));
    f.clickRow(1);
    EXPECT_EQ(f.events, std::vector<std::string>{"change 1"});
    EXPECT_EQ(f.pullDown->labelText(), "Sans");
    EXPECT_EQ(f.selectedLabel(), "Sans");
    EXPECT_EQ(std::any_cast<std::string>(f.pullDown->selectedItem()->data), "Sans.ttf");
    EXPECT_FALSE(f.pullDown->opened());
    EXPECT_EQ(f.boxDrawn(), (rt::Rect{0, 0, 120, 20}));
    EXPECT_TRUE(f.rowsHidden());

    // The row already chosen: closes and announces all the same.
    f.clickLabel();
    f.clickRow(1);
    EXPECT_EQ(f.events, (std::vector<std::string>{"change 1", "change 1"}));
    EXPECT_FALSE(f.pullDown->opened());
    // None of this ordinary use may write to the log.
    EXPECT_TRUE(f.session.newRecords().empty());
}

TEST(PullDownTest, WaysOfClosingWithoutAChange) {
    const struct {
        const char* name;
        double x, y;
        bool closes;
    } presses[] = {
        {"a press outside", 400, 100, true},
        {"a press beside the rows", 230, 250, true},
        {"a press on the box's border", 100.5, 300.5, false},
        {"a press on a row", 150, 250, false},
        {"a press on the label", 150, 310, false},
    };
    // Each press gets a new fixture, so one that closes the list does not affect the next.
    for (const auto& p : presses) {
        Fonts f;
        f.clickLabel();
        ASSERT_TRUE(f.pullDown->opened());
        f.session.driver.pointerMove(p.x, p.y);
        f.session.driver.pointerDown(p.x, p.y);
        // Checked between press and release: a press outside closes at once, while one on a row or
        // the label leaves the list open until the click is complete.
        EXPECT_EQ(f.pullDown->opened(), !p.closes) << p.name;
        f.session.driver.pointerUp(p.x, p.y);
        // This holds for the row too: y 250 lies in row 0, so choosing it leaves the index at 0.
        EXPECT_EQ(f.pullDown->selectedIndex(), 0) << p.name;
    }
    // The label or the button again closes it; no change either way.
    for (bool button : {false, true}) {
        Fonts f;
        f.clickLabel();
        button ? f.clickButton() : f.clickLabel();
        EXPECT_FALSE(f.pullDown->opened());
        EXPECT_TRUE(f.events.empty());
        // Closed, presses are no longer watched.
        EXPECT_TRUE(globalEventDispatcher::registrations().empty());
    }
    // Taken off the stage while open: the next press closes it.
    Fonts f;
    f.clickLabel();
    f.session.stage().removeChild(f.pullDown);
    // The label is no longer there to take this click. The pull-down still watches presses,
    // though, and treats this one as outside.
    f.session.driver.click(150, 310);
    EXPECT_FALSE(f.pullDown->opened());
}

TEST(PullDownTest, SelectedIndexAndRemovingRows) {
    Fonts f;
    f.pullDown->setSelectedIndex(2);
    EXPECT_EQ(f.pullDown->labelText(), "Mono");
    // The two values just beyond the valid range of 0 to 2. Both are ignored and leave index and
    // label as they were.
    for (int bad : {-1, 3}) {
        f.pullDown->setSelectedIndex(bad);
        EXPECT_EQ(f.pullDown->selectedIndex(), 2) << bad;
        EXPECT_EQ(f.pullDown->labelText(), "Mono") << bad;
    }
    EXPECT_EQ(f.pullDown->getItemAt(3), nullptr);
    EXPECT_EQ(f.pullDown->removeItemAt(3), nullptr);
    f.pullDown->setSelectedItemByLabel("Serif");
    EXPECT_EQ(f.pullDown->selectedIndex(), 2);

    // Removing the chosen row leaves the index; the item at it now, or none.
    auto mono = f.pullDown->removeItemAt(2);
    EXPECT_EQ(mono->label, "Mono");
    EXPECT_EQ(f.pullDown->selectedIndex(), 2);
    EXPECT_EQ(f.pullDown->selectedItem(), nullptr);
    // The label keeps the text it was given when the row was chosen; removing the row does not
    // refresh it.
    EXPECT_EQ(f.pullDown->labelText(), "Mono");
    f.pullDown->setSelectedIndex(0);
    f.pullDown->removeItemAt(0);
    // "Sans" has moved down to index 0, and the selected item is looked up by index each time.
    EXPECT_EQ(f.selectedLabel(), "Sans");

    // Rows take their places at the next render, unless asked at once.
    f.pullDown->addItem(std::make_shared<Item>("Script"));
    auto row = f.pullDown->getChildAt(1);
    auto list = std::static_pointer_cast<rt::Sprite>(row);
    // The new row still has its initial y of 0, while "Sans" keeps the -40 it had as the middle
    // one of three rows.
    EXPECT_EQ(list->getChildAt(1)->y(), 0);
    EXPECT_EQ(list->getChildAt(0)->y(), -40);
    f.pullDown->render();
    // With two rows the places are -40 and -20, counted up from the box, so "Sans" happens to stay
    // where it was.
    EXPECT_EQ(list->getChildAt(1)->y(), -20);
    EXPECT_EQ(list->getChildAt(0)->y(), -40);
    f.pullDown->addItem(std::make_shared<Item>("Fraktur"), true);
    // The third row, added with an immediate render, pushes the others up: -60, -40 and -20.
    EXPECT_EQ(list->getChildAt(0)->y(), -60);
    EXPECT_EQ(list->getChildAt(2)->y(), -20);
}

TEST(PullDownTest, RowsAddedBeforeTheWidthTakeItAtTheNextRender) {
    UiSession session;
    auto pullDown = create<PullDown>();
    pullDown->addItem(std::make_shared<Item>("10"));
    auto row = std::static_pointer_cast<PullDownItem>(
        std::static_pointer_cast<rt::Sprite>(pullDown->getChildAt(1))->getChildAt(0));
    // The row was made while the pull-down had no size, and setSize alone is not relied on to pass
    // one down: the check for 60 by 20 comes after render.
    EXPECT_EQ(row->width(), 0);
    pullDown->setSize(60, 20);
    pullDown->render();
    EXPECT_EQ(row->width(), 60);
    EXPECT_EQ(row->height(), 20);
    EXPECT_EQ(row->text(), "10");
}

TEST(PullDownTest, AnEmptyPullDownOpensToTheBoxAlone) {
    Fonts f(std::vector<std::string>{});
    EXPECT_EQ(f.pullDown->selectedItem(), nullptr);
    EXPECT_EQ(f.pullDown->labelText(), "");
    const rt::Rect closed = f.boxDrawn();
    f.clickButton();
    EXPECT_TRUE(f.pullDown->opened());
    // With no rows, nothing is added above the box, so open and closed draw the same.
    EXPECT_EQ(f.boxDrawn(), closed);
    f.pullDown->setSelectedIndex(0);
    EXPECT_EQ(f.pullDown->labelText(), "");
}

TEST(PullDownTest, ARowWithoutALabelIsReportedAndShowsNone) {
    const struct {
        const char* name;
        IPullDown::ItemPtr item;
    } cases[] = {{"no label", std::make_shared<Item>(std::nullopt, 12)}, {"no item", nullptr}};
    for (const auto& c : cases) {
        Fonts f;
        f.pullDown->addItem(c.item, true);
        const auto records = f.session.newRecords();
        // Stops the test here if the count is wrong, since records[0] is read next.
        ASSERT_EQ(records.size(), 1u) << c.name;
        EXPECT_NE(records[0].find("Item label cannot be null"), std::string::npos) << records[0];
        EXPECT_NE(records[0].find("PullDownItem"), std::string::npos) << records[0];
        // The report goes to the host as a prompt as well as to the log.
        EXPECT_EQ(f.host->prompts.size(), 1u) << c.name;
        f.pullDown->setSelectedIndex(3);
        EXPECT_EQ(f.pullDown->labelText(), "") << c.name;
        EXPECT_EQ(f.pullDown->getItemAt(3), c.item) << c.name;
        // It is chosen like any other row.
        f.clickLabel();
        // With four rows the last still stands at y 280 to 300, next to the box. The click lands
        // at 310 - 20 - 10 = 280, its top edge, which belongs to it and not to the row above.
        f.session.driver.click(150, 310 - 20 - 10);
        EXPECT_EQ(f.events, std::vector<std::string>{"change 3"}) << c.name;
    }
}

TEST(PullDownTest, RowsAndTheOpenButtonHighlightUnderThePointer) {
    Fonts f;
    f.clickLabel();
    auto list = std::static_pointer_cast<rt::Sprite>(f.pullDown->getChildAt(1));
    auto row = std::static_pointer_cast<PullDownItem>(list->getChildAt(1));
    f.session.driver.pointerMove(150, 270);
    // The highlight is drawn in the row's own graphics, so leaving the row must empty them again.
    EXPECT_EQ(*row->graphics().bounds(false), (rt::Rect{0, 0, 120, 20}));
    f.session.driver.pointerMove(150, 290);
    EXPECT_TRUE(row->graphics().isEmpty());
    EXPECT_FALSE(std::static_pointer_cast<PullDownItem>(list->getChildAt(2))->graphics().isEmpty());

    auto button = std::static_pointer_cast<PullDownButtonOpen>(f.pullDown->getChildAt(3));
    EXPECT_EQ(button->width(), 10);
    EXPECT_EQ(button->height(), 17);
    const QImage before = f.session.driver.render();
    // The pointer goes to the middle of the button while the pixel compared is at its corner, so
    // the whole face has to change.
    f.session.driver.pointerMove(213, 306);
    const QImage over = f.session.driver.render();
    f.session.driver.pointerMove(400, 400);
    // The corner of the button: "bg", then "highlight", then "bg" again.
    EXPECT_NE(before.pixel(209, 302), over.pixel(209, 302));
    EXPECT_EQ(before.pixel(209, 302), f.session.driver.render().pixel(209, 302));
    EXPECT_TRUE(f.session.newRecords().empty());
}

TEST(PullDownTest, AChangeHandlerThatRemovesThePullDown) {
    Fonts f;
    std::weak_ptr<PullDown> weak = f.pullDown;
    // Runs after the fixture's own CHANGE listener, which was added first and so still records the
    // event.
    f.pullDown->addEventListener(PullDown::CHANGE, rt::ListenerId{&f, "owner"}, [&](rt::Event&) {
        if (auto p = weak.lock()) {
            p->finalize();
            f.session.stage().removeChild(p);
        }
    });
    auto list = std::static_pointer_cast<rt::Sprite>(f.pullDown->getChildAt(1));
    // The list itself stays held by this test, so the row can only expire if finalize takes it out
    // of the list.
    std::weak_ptr<rt::DisplayObject> row = list->getChildAt(2);
    f.clickLabel();
    // Must come before the click: with the fixture's reference gone, the stage alone holds the
    // pull-down.
    f.pullDown.reset();
    f.clickRow(2);
    EXPECT_EQ(f.events, std::vector<std::string>{"change -9"});
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(row.expired());
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());
    // Another click and frame show that nothing left behind still reaches the released pull-down.
    f.session.driver.click(400, 100);
    f.session.driver.runFrame();
}

TEST(PullDownTest, FinalizeLetsTheRowsAndItemsGoOnceAndOnlyOnce) {
    Fonts f;
    f.clickLabel();
    auto first = f.pullDown->getItemAt(0);
    auto list = std::static_pointer_cast<rt::Sprite>(f.pullDown->getChildAt(1));
    auto row = list->getChildAt(0);
    f.pullDown->finalize();
    f.pullDown->finalize();
    EXPECT_EQ(f.pullDown->numChildren(), 0);
    EXPECT_EQ(list->numChildren(), 0);
    EXPECT_EQ(row->parent(), nullptr);
    // The rows are detached but not finalised themselves, and a row someone still holds keeps its
    // item.
    EXPECT_FALSE(std::static_pointer_cast<PullDownItem>(row)->finalized());
    EXPECT_EQ(std::static_pointer_cast<PullDownItem>(row)->item(), first);
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());
    // Nothing it is asked afterwards changes it.
    f.pullDown->addItem(std::make_shared<Item>("Late"), true);
    f.pullDown->setOpened(true);
    f.pullDown->setSelectedIndex(0);
    // Zero shows both that finalize dropped the three items and that "Late" was not taken in.
    EXPECT_EQ(f.pullDown->itemsCount(), 0u);
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());
    // A detached row no longer leads back to the pull-down, so its click announces nothing.
    row->dispatchEvent(rt::MouseEvent(rt::MouseEvent::CLICK));
    EXPECT_TRUE(f.events.empty());
}

} // namespace
