// The windows track as scenarios: the frames after each script (display
// order, "*" focused, "max" or "x+width", "(normal width)" where it
// differs) and what the track and the windows announced meanwhile.
#include "TrackFixture.h"

#include "runtime/display/SimpleButton.h"
#include "runtime/text/TextField.h"

#include <QDir>

#include <functional>

using namespace track_test;

namespace {

// One row of the table. The strings are compared whole: `frames` goes from the bottom of the
// display order to the top, so the focused frame stands last, and `heard` keeps the order of the
// announcements. What the set-up announces is checked apart and never belongs in `heard`.
struct Scenario {
    const char* name;
    int windows;      // added as window1, window2, each focused as it opens
    bool sideBySide;  // laid side by side before the script
    std::function<void(TrackSession&)> script;
    const char* frames;
    const char* heard;
};

// The title bar's middle, where only the drag area takes the press.
constexpr double TITLE_X = 200;
// Half of the 22 px title bar, so a press lands in the middle of its height.
constexpr double TITLE_Y = 11;
// Well below the title bar. At this height x 2 and x 512 - 3 hit the left and right edges, and x
// 250 the window itself. Dragging window2's left edge by -200 gives x 312 and width 712, as its
// right side stays at 1024. Dragging it by 400 would leave 112 px, so it stops at 1024 - 250 =
// 774.
constexpr double INSIDE_Y = 300;

TEST(WindowsTrack, Scenarios) {
    // Side by side, window2 starts at 512, so a title drag presses at 512 + 200 = 712. Moved by
    // -300 the frame comes to 212. Moved by -900 the pointer would reach -188; it counts as 0,
    // which leaves the frame at 0 - 200 = -200.
    const std::vector<Scenario> scenarios = {
        {"a lone window is maximized and focused", 1, false, [](auto&) {}, "window1* max", ""},
        {"a third window is ignored", 2, true,
         [](auto& t) { EXPECT_EQ(t.makeWindow("window3")->parent(), nullptr); },
         "window1 0+512 | window2* 512+512", ""},
        {"side by side: columns in display order when x is equal", 2, false,
         [](auto& t) { t.track->sideBySideWindows(); },
         "window1 0+512 | window2* 512+512", ""},
        {"equal x keep the display order the focus left", 2, false,
         [](auto& t) {
             // The focus lifts window1 to the top, so the display order becomes window2, window1.
             // Both frames still have the same x, and that order alone decides the columns.
             t.track->setFocusedWindow(t.windows[0]);
             t.track->sideBySideWindows();
         },
         "window2 0+512 | window1* 512+512", "gotFocus:window1"},
        {"the frame dragged further left takes the left column (Arrange)", 2, true,
         [](auto& t) {
             // 512 - 520 = -8 is left of window1's 0, so Arrange, which goes by x, gives window2
             // the first column. The pointer ends at 192, still inside the track, so the drag is
             // not cut short.
             t.dragBy("window2", TITLE_X, TITLE_Y, -520);
             t.click("window2", t.frame("window2")->arrangeButton());
         },
         "window1 512+512 | window2* 0+512", ""},
        {"a drag moves along x only and keeps the normal width", 2, true,
         [](auto& t) { t.dragBy("window2", TITLE_X, TITLE_Y, -300); },
         "window1 0+512 | window2* 212+512", ""},
        {"a drag keeps the press point inside the track", 2, true,
         [](auto& t) { t.dragBy("window2", TITLE_X, TITLE_Y, -900); },
         "window1 0+512 | window2* -200+512", ""},
        {"a press on an unfocused frame focuses it and drags nothing", 2, true,
         [](auto& t) { t.dragBy("window1", TITLE_X, TITLE_Y, 200); },
         "window2 512+512 | window1* 0+512", "gotFocus:window1"},
        {"a press inside the unfocused window moves the focus and the frame to the top", 2, true,
         [](auto& t) {
             // The driver takes stage coordinates, and at() turns a point of the frame into them.
             const rt::Point p = t.at("window1", 250, INSIDE_Y);
             t.driver.click(p.x, p.y);
         },
         "window2 512+512 | window1* 0+512", "gotFocus:window1"},
        {"a press inside the focused window changes nothing", 2, true,
         [](auto& t) {
             // A press announces no focus when its window already has it, unlike a direct
             // setFocusedWindow(), which announces it again (see the gotFocus row below).
             const rt::Point p = t.at("window2", 250, INSIDE_Y);
             t.driver.click(p.x, p.y);
         },
         "window1 0+512 | window2* 512+512", ""},
        {"the left edge moves the left side, the right side stays", 2, true,
         [](auto& t) { t.dragBy("window2", 2, INSIDE_Y, -200); },
         "window1 0+512 | window2* 312+712", ""},
        {"the left edge stops at 250 px", 2, true,
         [](auto& t) { t.dragBy("window2", 2, INSIDE_Y, 400); },
         "window1 0+512 | window2* 774+250", ""},
        {"the right edge stops at 250 px and the press focuses", 2, true,
         [](auto& t) { t.dragBy("window1", 512 - 3, INSIDE_Y, -400); },
         "window2 512+512 | window1* 0+250", "gotFocus:window1"},
        {"an edge resize keeps its width through a track resize", 2, true,
         [](auto& t) {
             // The edge drag must change the normal width too, 512 - 100 = 412, because a track
             // resize sets a side-by-side frame back to its normal width. Otherwise the frame
             // would return to 512 here.
             t.dragBy("window2", 512 - 3, INSIDE_Y, -100);
             t.track->setSize(TRACK_W, 500);
         },
         "window1 0+512 | window2* 512+412", ""},
        {"a track resize sizes side-by-side frames to their normal width", 2, true,
         [](auto& t) { t.track->setSize(1280, 600); },
         "window1 0+512 | window2* 512+512", ""},
        {"a track resize keeps a maximized frame filling it", 1, false,
         [](auto& t) { t.track->setSize(800, 500); },
         "window1* max", ""},
        {"Close on the focused frame maximizes and focuses the other", 2, true,
         [](auto& t) { t.click("window2", t.frame("window2")->closeButton()); },
         "window1* max", "gotFocus:window1"},
        {"Close on the unfocused frame: the press focuses it, then the other", 2, true,
         [](auto& t) { t.click("window1", t.frame("window1")->closeButton()); },
         "window2* max", "gotFocus:window1 gotFocus:window2"},
        {"Maximize removes the other window", 2, true,
         [](auto& t) { t.click("window1", t.frame("window1")->maximizeButton()); },
         "window1* max", "gotFocus:window1"},
        {"closing all closes every window, then one close", 2, true,
         [](auto& t) { t.track->closeAllWindow(); },
         "window1 0+512 | window2* 512+512", "window1.close window2.close close"},
        {"closing all with no window is done at once", 0, false,
         [](auto& t) { t.track->closeAllWindow(); }, "", "close"},
        {"gotFocus also for the window that has the focus", 1, false,
         [](auto& t) { t.track->setFocusedWindow(t.windows[0]); },
         "window1* max", "gotFocus:window1"},
        {"removing a window that is not in the track does nothing", 2, true,
         [](auto& t) { t.track->removeWindow(t.makeWindow("stray", false)); },
         "window1 0+512 | window2* 512+512", ""},
        {"a window added after one was closed is framed again", 2, true,
         [](auto& t) {
             // Closing window2 leaves window1 alone, maximized and focused. That frees a place, so
             // window3 is accepted where a third window would be ignored.
             t.click("window2", t.frame("window2")->closeButton());
             t.makeWindow("window3");
             t.track->sideBySideWindows();
         },
         "window1 0+512 | window3* 512+512", "gotFocus:window1 createWindow:window3 gotFocus:window3"},
    };

    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.name);
        // A new session for each row, so no focus, width or announcement carries over to the next.
        TrackSession t;
        for (int i = 1; i <= s.windows; ++i) t.makeWindow("window" + std::to_string(i));
        if (s.sideBySide) t.track->sideBySideWindows();
        // For two windows this is "createWindow:window1 gotFocus:window1 createWindow:window2
        // gotFocus:window2", and for none it is empty. Laying the frames side by side adds nothing
        // to it.
        std::string expectedSetUp;
        for (int i = 1; i <= s.windows; ++i)
            expectedSetUp += std::string(i > 1 ? " " : "") + "createWindow:window" + std::to_string(i) +
                             " gotFocus:window" + std::to_string(i);
        // take() also empties the record, so the later take() returns only what the script caused.
        EXPECT_EQ(t.take(), expectedSetUp);
        // The script's presses need the frames laid out as the set-up left them, and frames()
        // below needs the result of the script laid out in turn.
        t.driver.runRenderPass();
        s.script(t);
        t.driver.runRenderPass();
        EXPECT_EQ(t.frames(), s.frames);
        EXPECT_EQ(t.take(), s.heard);
    }
}

TEST(WindowsTrack, WindowLookupsAndTheirRange) {
    TrackSession t;
    EXPECT_EQ(t.track->getIdleWindow(), nullptr);
    auto first = t.makeWindow("window1");
    // The idle window is the one without the focus, so a lone window, being focused, gives none.
    EXPECT_EQ(t.track->getIdleWindow(), nullptr);
    auto second = t.makeWindow("window2");
    EXPECT_EQ(t.track->getWindow(0), first);
    EXPECT_EQ(t.track->getWindow(1), second);
    EXPECT_EQ(t.track->getIdleWindow(), first);
    EXPECT_EQ(t.track->focusedWindow(), second);
    // Empties the log so that the counts below cover these two calls alone.
    t.session.forget();
    EXPECT_EQ(t.track->getWindow(2), nullptr);
    EXPECT_EQ(t.track->getWindow(-1), nullptr);
    // The upper end of the range is the last valid index, 1 for two windows. An index outside it
    // gives null and one log line.
    EXPECT_EQ(t.session.logged("Value[2] out of range 0 to 1."), 1);
    EXPECT_EQ(t.session.logged("Value[-1] out of range 0 to 1."), 1);
    // The frames have not been laid side by side here, so the default size does not depend on
    // their present layout: one column wide and the full track high.
    EXPECT_EQ(t.track->defaultWindowWidth(), 512);
    EXPECT_EQ(t.track->defaultWindowHeight(), TRACK_H);
}

// The frame's parts where a user sees them: buttons from x 5 two apart,
// centred in the 22 px bar, the title after them to the right edge; hidden
// while maximized; the window clipped to its inner area.
TEST(WindowsTrack, FrameLayoutAndFocusColours) {
    TrackSession t;
    t.makeWindow("window1");
    t.makeWindow("window2");
    auto border = t.frame("window1");
    t.driver.runRenderPass();
    EXPECT_FALSE(border->titleBar()->visible());
    t.track->sideBySideWindows();
    t.driver.runRenderPass();
    // An assertion that ends the test, since the buttons are dereferenced from here on.
    ASSERT_TRUE(border->closeButton() && border->arrangeButton() && border->maximizeButton());
    EXPECT_TRUE(std::dynamic_pointer_cast<rt::SimpleButton>(border->closeButton()));
    EXPECT_TRUE(border->titleBar()->visible());
    // The places are worked out from the graphic's own size, so a theme with other buttons keeps
    // the test valid.
    const double size = border->closeButton()->width();
    const double y = (WindowBorder::TITLE_HEIGHT - border->closeButton()->height()) / 2;
    EXPECT_EQ(border->closeButton()->x(), 5);
    EXPECT_EQ(border->arrangeButton()->x(), 5 + size + 2);
    EXPECT_EQ(border->maximizeButton()->x(), 5 + 2 * (size + 2));
    for (const auto& b : {border->closeButton(), border->arrangeButton(), border->maximizeButton()})
        EXPECT_EQ(b->y(), y);
    // Maximize starts at 9 + 2 * size and ends at 9 + 3 * size, which is where the title begins,
    // with no gap.
    EXPECT_EQ(border->titleText()->x(), 5 + 3 * size + 4);
    EXPECT_EQ(border->titleText()->x() + border->titleText()->width(), 512);
    EXPECT_EQ(border->titleText()->y(), 2);
    // 2 px above and 2 px below the text make up the 22 px of the bar.
    EXPECT_EQ(border->titleText()->height(), 18);
    EXPECT_EQ(border->leftBorder()->x(), 0);
    // The side borders are 5 px wide: the right one starts at 512 - 5 = 507, and both leave 502 px
    // between them. Its y of 27 is the 22 px bar and 5 px more.
    EXPECT_EQ(border->rightBorder()->x(), 5 + 502);
    EXPECT_EQ(border->rightBorder()->y(), 27);
    border->setTitle("A Year at the Lighthouse");
    EXPECT_EQ(border->titleText()->text(), "A Year at the Lighthouse");

    // The focused frame (window2) in "borderFocused", the other in "border".
    const QImage shot = t.driver.render();
    // x 2 lies within the 5 px left border, and 100 px down is clear of the title bar. The mask
    // drops the alpha that a QRgb carries.
    EXPECT_EQ(shot.pixel(2, static_cast<int>(TRACK_Y) + 100) & 0xFFFFFF, 0x8A96A3u);
    EXPECT_EQ(shot.pixel(512 + 2, static_cast<int>(TRACK_Y) + 100) & 0xFFFFFF, 0x3A5A78u);
    // The inner area is the style's "bg", the window's place.
    EXPECT_EQ(shot.pixel(250, static_cast<int>(TRACK_Y) + 300) & 0xFFFFFF, 0xFFFFFFu);
    // Moving the focus must swap the two colours, not just colour the new frame.
    t.track->setFocusedWindow(t.windows[0]);
    t.driver.runRenderPass();
    const QImage again = t.driver.render();
    EXPECT_EQ(again.pixel(2, static_cast<int>(TRACK_Y) + 100) & 0xFFFFFF, 0x3A5A78u);
    EXPECT_EQ(again.pixel(512 + 2, static_cast<int>(TRACK_Y) + 100) & 0xFFFFFF, 0x8A96A3u);

    // A press on a button shows its down state.
    const rt::Point p = t.at("window1", border->arrangeButton()->x() + 4, 11);
    // window1 has had the focus since the swap above, so this press reaches the button without a
    // change of focus.
    t.driver.pointerMove(p.x, p.y);
    t.driver.pointerDown(p.x, p.y);
    // Read while the pointer is still down, as the release ends this state.
    EXPECT_EQ(std::static_pointer_cast<rt::SimpleButton>(border->arrangeButton())->state(), rt::ButtonState::Down);
    t.driver.pointerUp(p.x, p.y);
}

TEST(WindowsTrack, AMissingButtonGraphicIsReportedAndTheFrameGoesWithoutIt) {
    TrackSession t;
    rt::GraphicsLibrary partial;
    CompiledGraphics::registerInto(partial);
    rt::GraphicsLibrary lacking;
    // Every symbol but one is passed on to `partial`, which the factories hold by reference, so it
    // must outlive `lacking`. The name is copied because the loop variable ends with each round.
    for (const auto& name : partial.names())
        if (name != "button_ContentWindow_Arrange") lacking.registerSymbol(name, [&partial, name] {
            return partial.createDisplayObject(name);
        });
    // Put back as soon as the windows are made and before any assertion that can end the test, so
    // the next tests find the usual theme.
    auto keep = ::themeManager;
    auto source2 = std::make_shared<FakeStyleSource>();
    ::themeManager = std::make_shared<ThemeManager>(source2, t.styleLog, lacking);
    ::themeManager->loadTheme("calmblue");
    // The style must have arrived before the windows are made, because the frames take their
    // graphics then.
    source2->answer(0, theme_test::sampleStyle());
    t.session.forget();
    t.makeWindow("window1");
    t.makeWindow("window2");
    ::themeManager = keep;
    // Once for each of the two frames.
    EXPECT_EQ(t.session.logged("Graphic[button_ContentWindow_Arrange] not found."), 2);
    t.track->sideBySideWindows();
    t.driver.runRenderPass();
    auto border = t.frame("window1");
    EXPECT_EQ(border->arrangeButton(), nullptr);
    ASSERT_TRUE(border->closeButton() && border->maximizeButton());
    // Maximize moves up into the second place, 5 + size + 2, instead of leaving a hole where
    // Arrange would be.
    EXPECT_EQ(border->maximizeButton()->x(), 5 + border->closeButton()->width() + 2);
    t.click("window1", border->maximizeButton());
    t.driver.runRenderPass();
    EXPECT_EQ(t.frames(), "window1* max");
}

// A window that leaves the track (Close, the other's Maximize, the reader's
// reduction through removeWindow) has its layers store first: its
// "beforeChangePage" when its view is complete, nothing otherwise.
TEST(WindowsTrack, ALeavingWindowLetsItsLayersStoreFirst) {
    struct Case {
        const char* name;
        // True waits until the second window's view is shown; false holds back its first page, so
        // the view cannot complete.
        bool complete;
        std::function<void(TrackSession&)> leave;
        const char* heard;
        // The reader maximizes and focuses what stays after its own removal.
        const char* frames = "window1* max";
    };
    // The order differs with the way out. Close stores before the focus passes on, while the press
    // on the other's Maximize moves the focus first and the removal follows.
    const std::vector<Case> cases = {
        {"Close", true, [](auto& t) { t.click("window2", t.frame("window2")->closeButton()); },
         "window2.beforeChangePage gotFocus:window1"},
        {"the other's Maximize", true, [](auto& t) { t.click("window1", t.frame("window1")->maximizeButton()); },
         "gotFocus:window1 window2.beforeChangePage"},
        {"removeWindow", true, [](auto& t) { t.track->removeWindow(t.windows[1]); }, "window2.beforeChangePage", "window1 0+512"},
        {"Close while the view loads", false,
         [](auto& t) { t.click("window2", t.frame("window2")->closeButton()); }, "gotFocus:window1"},
        {"removeWindow of a window without a book", false, [](auto& t) {
             // Its page comes in first: a load cut off by the close would
             // keep the site waiting on its socket.
             t.site.release();
             EXPECT_TRUE(t.viewShown(*t.windows[1]));
             t.windows[1]->close();
             // Drops what the loading and close() announced, so that only the removal is judged.
             t.take();
             t.track->removeWindow(t.windows[1]);
         },
         "", "window1 0+512"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrackSession t;
        auto first = t.makeWindow("window1");
        auto second = t.makeWindow("window2");
        t.track->sideBySideWindows();
        t.openShown(*first, t.book(4));
        // The second book of the session, served from "b2/", the folder held below. The order of
        // the two book() calls matters.
        auto book = t.book(4);
        if (c.complete) {
            t.openShown(*second, book);
        } else {
            // Held before the book is opened, or the picture could arrive first. openBook() is
            // called directly because openShown() would wait for a view that cannot come.
            t.site.hold(PageSite::pagePath("b2/", "p0.jpg"));
            second->openBook(book, std::make_shared<ICover>(), 1, 2);
        }
        t.driver.runRenderPass();
        t.take();
        c.leave(t);
        // Taken without a render pass in between, so the layers must have stored during the call
        // itself.
        EXPECT_EQ(t.take(), c.heard);
        // The window is finalized in every case, whether or not there was something to store.
        EXPECT_TRUE(second->finalized());
        t.driver.runRenderPass();
        EXPECT_EQ(t.frames(), c.frames);
        // Lets the request still held be answered before the session ends; the other cases hold
        // nothing by now.
        t.site.release();
    }
}

// Two books side by side at their fit zoom, for a look
// (screenshots/track.png beside the test executable).
TEST(WindowsTrack, ScreenshotOfTwoFramesSideBySide) {
    TrackSession t;
    auto first = t.makeWindow("window1");
    auto second = t.makeWindow("window2");
    t.track->sideBySideWindows();
    t.openShown(*first, t.book(6));
    t.openShown(*second, t.book(6), 3);
    t.frame("window1")->setTitle("A Year at the Lighthouse");
    t.frame("window2")->setTitle("Second Book");
    t.driver.runRenderPass(true);
    const QImage shot = t.driver.render();
    // QImage::save() does not create folders.
    QDir().mkpath("screenshots");
    EXPECT_TRUE(shot.save("screenshots/track.png"));
    // Both spreads lie inside their frames' inner areas: page colour, not
    // the white ground, at each column's middle.
    for (int column : {0, 1}) {
        // 40 px left of each column's middle, at x 216 and 728, to fall on a page rather than on
        // the line where the two pages meet.
        const QRgb middle = shot.pixel(column * 512 + 256 - 40, static_cast<int>(TRACK_Y + TRACK_H / 2));
        EXPECT_NE(middle & 0xFFFFFF, 0xFFFFFFu) << column;
    }
}

} // namespace
