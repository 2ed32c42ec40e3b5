// The least reading screen: its title bar on the interface layer, windows
// that open and close their books, the focus, and the close event of hide.
#include "../framework/display/GroundTestSupport.h"

#include "app/EBook.h"
#include "app/HousebarGraphics.h"
#include "app/_Debug.h"
#include "app/commander.h"
#include "content/Book.h"
#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/WindowBorder.h"
#include "contentDisplay/WindowsTrack.h"
#include "display/Housebar.h"
#include "framework/events/ContentWindowEvent.h"
#include "framework/logging/IReportHost.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

namespace {

// A book of one page. Its title and identifier come back in later checks: "The Little Kite" in the
// title bar, 9789990100044 in the report about a missing window.
const std::string PACKAGE =
    "<package xmlns=\"http://www.idpf.org/2007/opf\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
    "<dc:title>The Little Kite</dc:title><dc:identifier id=\"isbn\">9789990100044</dc:identifier>"
    "<dc:width>600</dc:width><dc:height>800</dc:height></metadata><manifest>"
    "<item id=\"p01\" href=\"page01.jpg\" media-type=\"application/x-jpg\" blockSize=\"1\"/></manifest>"
    "<spine><itemref idref=\"p01\"/></spine></package>";

// Stands in for the platform behind the debug object: it claims to be ready and keeps each prompt
// for the tests to read. A request to exit fails the running test rather than ending the process.
struct Host : IReportHost {
    std::vector<std::string> prompts;
    bool arePlatformReady() const override { return true; }
    void prompt(const std::string& text) override { prompts.push_back(text); }
    void exitProgram(int) override { ADD_FAILURE() << "nothing here is fatal"; }
};

struct Screen : ui_test::GroundSession {
    std::shared_ptr<EBook> ebook = std::make_shared<EBook>();
    std::shared_ptr<Book> book = std::make_shared<Book>();
    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::vector<std::string> announced;

    // The order matters. Pictures and the debug object are in place before the reader is built up,
    // and the listeners are added before init, because INIT is announced during that call and a
    // later listener would miss it.
    Screen() {
        HousebarGraphics::registerAll(graphics);
        ::debug = std::make_shared<_Debug>(::logger);
        ::debug->setHost(host);
        EXPECT_TRUE(book->buildModel(source_tree::parse(PACKAGE)));
        for (const char* type : {EBook::INIT, EBook::CLOSE})
            ebook->addEventListener(type, rt::ListenerId{this, type}, [this](rt::Event& e) { announced.push_back(e.type()); });
        ebook->init(driver.stagePtr());
    }
    // The reader lets go of its windows and books before the book is finalized, and the debug
    // object outlives both. A test may already have finalized the reader, so this call can be the
    // second one.
    ~Screen() {
        ebook->finalize();
        book->finalize();
        ::debug.reset();
    }
};

TEST(EBookTest, InitPutsAHiddenTitleBarWithoutTitleAcrossTheStageAndAnnouncesIt) {
    Screen s;
    EXPECT_EQ(s.announced, std::vector<std::string>{EBook::INIT});
    const auto& bar = s.ebook->housebar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(ground::contains(bar));
    EXPECT_DOUBLE_EQ(bar->height(), 0);
    EXPECT_EQ(bar->titleField()->text(), "");
    EXPECT_DOUBLE_EQ(bar->width(), 800);
    EXPECT_FALSE(s.ebook->shown());
    // The bar follows the stage by itself: after one frame its width has gone from 800 to 1024
    // without a call to the reader.
    s.stage().setStageSize(1024, 768);
    s.driver.runFrame();
    EXPECT_DOUBLE_EQ(bar->width(), 1024);
}

TEST(EBookTest, AnOpenedBookTakesTheFocusAndTheTitleAndHideClosesItAtOnce) {
    Screen s;
    auto first = s.ebook->createContentWindow();
    EXPECT_EQ(s.ebook->contentWindowsTrack()->windowsCount(), 1);
    // Creating a window doesn't focus it; the focus comes with openBook below. Borders are indexed
    // from 0 but named from 1, so index 0 is "window1".
    EXPECT_EQ(s.ebook->contentWindowsTrack()->focusedWindow(), nullptr);
    EXPECT_EQ(s.ebook->contentWindowsTrack()->borders()[0]->name(), "window1");
    // Reaching 7 px up under the plain title bar.
    EXPECT_DOUBLE_EQ(s.ebook->contentWindowsTrack()->y(), EBook::HOUSE_BAR_H - EBook::TRACK_OVERLAP);

    s.ebook->show();
    EXPECT_TRUE(s.ebook->shown());
    EXPECT_EQ(s.ebook->status(), EBook::STATUS_READY);
    s.ebook->openBook(s.book, 0, nullptr, 1, 2);
    EXPECT_EQ(s.ebook->contentWindowsTrack()->focusedWindow(), first);
    EXPECT_EQ(first->book(), s.book);
    EXPECT_TRUE(s.book->opened());
    EXPECT_TRUE(s.ebook->showsBook());
    EXPECT_EQ(s.ebook->housebar()->titleField()->text(), "The Little Kite");

    // No frame runs between hide and the checks, so the close event, the closed book, the emptied
    // window and the cleared title must all be done when hide returns.
    s.ebook->hide();
    EXPECT_EQ(s.announced, (std::vector<std::string>{EBook::INIT, EBook::CLOSE}));
    EXPECT_FALSE(s.book->opened());
    EXPECT_EQ(first->book(), nullptr);
    EXPECT_FALSE(s.ebook->showsBook());
    EXPECT_EQ(s.ebook->housebar()->titleField()->text(), "");
    EXPECT_FALSE(s.ebook->shown());
    EXPECT_EQ(s.ebook->status(), EBook::STATUS_REST);
}

TEST(EBookTest, AMissingWindowIsReportedAndOpensNothing) {
    Screen s;
    s.ebook->createContentWindow();
    // Only index 0 exists here, so 3 names no window. The failure is told through the host's
    // prompt, and the book stays closed.
    s.ebook->openBook(s.book, 3);
    EXPECT_FALSE(s.book->opened());
    ASSERT_EQ(s.host->prompts.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the report free to go on after it.
    EXPECT_EQ(s.host->prompts[0].rfind("Cannot open book[9789990100044]. Because the specified ContentWindow[3] was not found.", 0), 0u)
        << s.host->prompts[0];
}

TEST(EBookTest, FinalizeBeforeInitIsSafeAndFinalizeTakesTheWindowsOffTheCommandBus) {
    EBook never;
    never.finalize();
    never.finalize();

    Screen s;
    // The reader's own "windowAdd", its page index's "bookmarkAdd" and its
    // toolbar's "resourceList" are among them.
    const auto before = commander::registrations().size();
    // The count was taken after init, so it already holds the reader's own three commands.
    // Creating a window raises it; finalize must take away both the window's commands and those
    // three. With 10 before, 7 must remain, and a window that kept one would leave 8.
    s.ebook->createContentWindow();
    EXPECT_GT(commander::registrations().size(), before);
    s.ebook->finalize();
    EXPECT_EQ(commander::registrations().size(), before - 3);
    for (const auto& [command, owner] : commander::registrations()) {
        // The count alone wouldn't tell whose commands remain, so the owners are compared too. The
        // session still holds the reader, so its address can't have passed to another object.
        EXPECT_NE(owner, s.ebook.get()) << command;
        EXPECT_NE(owner, s.ebook->pagesIndex().get()) << command;
    }
}

} // namespace
