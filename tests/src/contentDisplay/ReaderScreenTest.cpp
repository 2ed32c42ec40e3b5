// The reading screen: a second window beside the first, hiding while it is
// being added, one "resize" per render pass, and what its release leaves.
#include "TrackFixture.h"
#include "WindowFixture.h"

#include "app/EBook.h"
#include "app/ground.h"
#include "display/Housebar.h"
#include "framework/application/FlowStep.h"
#include "framework/content/INeedle.h"
#include "framework/content/ISpine.h"
#include "framework/events/Commands.h"
#include "framework/events/FlowEvent.h"
#include "runtime/input/InputDispatcher.h"
#include "runtime/text/TextField.h"

#include <QDir>

using namespace track_test;

namespace {

// The reader built on a session's stage, as start-up builds it, with what
// it and the stage relay announced.
class ReaderSession : public TrackSession {
public:
    ReaderSession() {
        ground::init(driver.stagePtr());
        reader = std::make_shared<EBook>();
        for (const char* type : {EBook::INIT, EBook::CLOSE, EBook::RESIZE})
            reader->addEventListener(type, rt::ListenerId{this, type}, [this](rt::Event& e) { said.push_back(e.type()); });
        globalEventDispatcher::addEventListener(FlowEvent::GOTO, rt::ListenerId{this, "goto"}, [this](rt::Event& e) {
            said.push_back(std::string("goto:") + e.as<FlowEvent>()->step.value_or(""));
        });
        reader->init(driver.stagePtr());
        window1 = reader->createContentWindow();
    }
    ~ReaderSession() {
        globalEventDispatcher::removeEventListener(FlowEvent::GOTO, rt::ListenerId{this, "goto"});
        if (window1) window1->removeListenersOf(this);
        reader->finalize();
        if (window1) {
            EXPECT_TRUE(window1->finalized());
        }
        reader.reset();
        ground::finalize();
    }

    std::string tell() {
        std::string out;
        for (const auto& s : said) out += (out.empty() ? "" : " ") + s;
        said.clear();
        return out;
    }
    // The reader's frames as the track tests write them.
    std::string readerFrames() {
        driver.runFrame();
        std::swap(track, readerTrack);
        std::string out = frames();
        std::swap(track, readerTrack);
        return out;
    }
    bool shown(const std::shared_ptr<IContentWindow>& window) {
        auto content = std::dynamic_pointer_cast<ContentWindow>(window);
        return content && viewShown(*content);
    }
    // Opens through the reader as the flow does and waits for the view at
    // the initial index.
    void openThrough(const std::shared_ptr<Book>& book, int index = 1) {
        reader->show();
        reader->openBook(book, 0, std::make_shared<ICover>(), index, 2);
        auto window = reader->contentWindowsTrack()->focusedWindow();
        ASSERT_TRUE(window);
        EXPECT_TRUE(viewShown(*window));
        driver.advance(ContentWindow::INIT_MOVE_DELAY_MS);
        EXPECT_TRUE(viewShown(*window));
        driver.advance(60);
    }

    std::shared_ptr<EBook> reader;
    std::shared_ptr<WindowsTrack> readerTrack;
    std::shared_ptr<ContentWindow> window1;
    std::vector<std::string> said;
};

} // namespace

TEST(ReaderScreenTest, ASecondWindowOpensBesideTheFirstWhichKeepsItsPage) {
    ReaderSession s;
    s.readerTrack = s.reader->contentWindowsTrack();
    EXPECT_EQ(s.tell(), "init");
    EXPECT_EQ(s.readerTrack->y(), 23);
    EXPECT_EQ(s.readerTrack->clientHeight(), TRACK_H);
    EXPECT_FALSE(s.readerTrack->visible());

    auto first = s.book(12), second = s.book(8);
    s.openThrough(first);
    EXPECT_EQ(s.readerFrames(), "window1* max");
    EXPECT_EQ(s.reader->housebar()->titleField()->text(), "T");
    EXPECT_EQ(first->spine()->needle()->currentIndex(), 1);

    // The toolbar's new-window button: the flow is asked for the bookshelf,
    // saves, and hides the reader, which keeps the window open at once.
    commander::dispatchCommand(Commands::WINDOW_ADD);
    EXPECT_EQ(s.tell(), "goto:bookshelf");
    s.reader->hide();
    EXPECT_EQ(s.tell(), "close");
    EXPECT_EQ(s.window1->book(), first);
    EXPECT_FALSE(s.readerTrack->visible());
    // Hidden, its tools are off: no gestures, no turns by command.
    EXPECT_FALSE(s.window1->focused());
    EXPECT_FALSE(rt::InputDispatcher::touchMode());
    commander::dispatchCommand(Commands::FLIP_TO_LEFT, CommandState::EXECUTE, true);
    EXPECT_EQ(first->spine()->needle()->currentIndex(), 1);

    // The next book chosen opens in "window2" beside it and takes the focus.
    s.reader->show();
    EXPECT_TRUE(s.window1->focused());
    s.reader->openBook(second, 0, std::make_shared<ICover>(), 1, 2);
    EXPECT_FALSE(s.reader->creatingWindow());
    EXPECT_EQ(s.readerFrames(), "window1 0+512 | window2* 512+512");
    auto window2 = s.readerTrack->focusedWindow();
    ASSERT_TRUE(window2);
    EXPECT_EQ(window2->name(), "window2");
    EXPECT_EQ(window2->book(), second);
    EXPECT_TRUE(s.viewShown(*window2));
    s.driver.advance(ContentWindow::INIT_MOVE_DELAY_MS);
    EXPECT_TRUE(s.viewShown(*window2));
    s.driver.advance(60);
    EXPECT_EQ(s.window1->book(), first);
    EXPECT_EQ(first->spine()->needle()->currentIndex(), 1);
    EXPECT_EQ(s.readerTrack->borderOf(s.window1)->title(), "T");

    // A third is refused while two are open.
    commander::dispatchCommand(Commands::WINDOW_ADD);
    EXPECT_EQ(s.tell(), "");

    // An ordinary opening goes back to one window, maximized.
    s.reader->openBook(second, 0, nullptr, 1, 2);
    EXPECT_EQ(s.readerFrames(), "window1* max");
    EXPECT_EQ(s.window1->book(), second);
    EXPECT_EQ(first->openCount(), 0);

    // An ordinary hide closes every window before it announces.
    s.reader->hide();
    EXPECT_EQ(s.tell(), "close");
    EXPECT_FALSE(s.window1->book());
    EXPECT_EQ(s.reader->housebar()->titleField()->text(), "");
    s.readerTrack.reset();
}

TEST(ReaderScreenTest, AStageResizeLaysTheScreenOutOncePerRenderPass) {
    ReaderSession s;
    auto track = s.reader->contentWindowsTrack();
    s.driver.runRenderPass(true);
    s.tell();
    s.driver.stage().setStageSize(800, 1000);
    s.driver.stage().setStageSize(900, 1000);
    // Only marked so far.
    EXPECT_EQ(track->clientWidth(), 1024);
    s.driver.runRenderPass();
    EXPECT_EQ(s.tell(), "resize");
    EXPECT_EQ(track->clientWidth(), 900);
    EXPECT_EQ(track->clientHeight(), 1000 - 92 - 23);
    EXPECT_EQ(s.reader->housebar()->width(), 900);
    s.driver.runRenderPass(true);
    s.driver.runFrame();
    EXPECT_EQ(s.tell(), "");
}

TEST(ReaderScreenTest, ItsReleaseTakesTheWindowsWithTheirCommandsAndTouchInput) {
    for (bool adding : {false, true}) {
        SCOPED_TRACE(adding ? "while a window is being added" : "showing a book");
        auto before = commander::registrations();
        std::weak_ptr<ContentWindow> kept;
        {
            ReaderSession s;
            auto shown = s.book(12);
            s.openThrough(shown);
            EXPECT_TRUE(rt::InputDispatcher::touchMode());
            if (adding) {
                commander::dispatchCommand(Commands::WINDOW_ADD);
                s.reader->hide();
            }
            kept = s.window1;
            s.tell();
            s.reader->finalize();
            s.reader->finalize();
            EXPECT_TRUE(s.window1->finalized());
            EXPECT_EQ(shown->openCount(), 0);
            EXPECT_FALSE(rt::InputDispatcher::touchMode());
            EXPECT_FALSE(ground::contains(s.reader->contentWindowsTrack()));
            // Nothing of it answers any more.
            commander::dispatchCommand(Commands::WINDOW_ADD);
            s.driver.advance(1000);
            EXPECT_EQ(s.tell(), "");
            s.window1.reset();
        }
        EXPECT_EQ(commander::registrations(), before);
        EXPECT_TRUE(kept.expired());
    }
}

// Two books side by side below the title bar, drawn headless and saved for
// a look (screenshots/reader_two_frames.png beside the test executable).
TEST(ReaderScreenTest, TwoFramesSideBySideBelowTheTitleBar) {
    ReaderSession s;
    s.driver.stage().setColor(0x404850);
    s.site.addSample("lighthouse-year/", "9789990100013", 12);
    auto lighthouse = s.site.load("lighthouse-year/", "9789990100013");
    auto other = s.book(8);
    s.reader->housebar()->showHousebar(false);
    s.openThrough(lighthouse);
    commander::dispatchCommand(Commands::WINDOW_ADD);
    s.reader->hide();
    s.reader->show();
    s.reader->openBook(other, 0, std::make_shared<ICover>(), 1, 2);
    auto window2 = s.reader->contentWindowsTrack()->focusedWindow();
    ASSERT_TRUE(window2);
    EXPECT_TRUE(s.viewShown(*window2));
    s.driver.advance(ContentWindow::INIT_MOVE_DELAY_MS);
    EXPECT_TRUE(s.viewShown(*window2));
    s.driver.advance(60);
    // The new window's eased move to its fit in its column.
    for (int i = 0; i < 60; ++i) {
        s.driver.advance(17);
        s.driver.runFrame();
    }
    EXPECT_EQ(window_test::view(*s.window1), "[p02 p03]");
    EXPECT_EQ(window_test::view(*window2), "[p1 p2]");

    const QImage shot = s.driver.render();
    QDir().mkpath("screenshots");
    EXPECT_TRUE(shot.save("screenshots/reader_two_frames.png"));
    // The frames' edges lie on the track, the focused one in its own colour.
    const QRgb stage = qRgb(0x40, 0x48, 0x50);
    EXPECT_NE(shot.pixel(2, 300), stage);
    EXPECT_NE(shot.pixel(514, 300), stage);
    EXPECT_NE(shot.pixel(2, 300), shot.pixel(514, 300));
    // The toolbar along the bottom, slid up below the frames.
    EXPECT_NE(shot.pixel(512, 740), stage);
}
