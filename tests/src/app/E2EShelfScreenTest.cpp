// The bookshelf screen against the demo content server: a cover's download
// from its button (one the server cuts off mid-way gives the cover back, a
// second tap then fills the bar page by page and stores the pages where the
// book model looks for them), and a session ended with the shelf up leaving
// nothing of its flow, screen, covers or title bar behind for the next.
#include "CoreTestSite.h"
#include "DemoShelfSuite.h"

#include "app/EBook.h"
#include "app/_Bookshelf.h"
#include "app/_ProfileManager.h"
#include "app/_StandardMenu.h"
#include "app/commander.h"
#include "bookmenus/Cover.h"
#include "bookmenus/CoverArranger.h"
#include "bookmenus/DownloadButton.h"
#include "bookmenus/OpenedMask.h"
#include "content/Book.h"
#include "content/BookProgresser.h"
#include "content/LocalBookPaths.h"
#include "display/Housebar.h"
#include "framework/content/IPage.h"
#include "framework/content/IPaper.h"
#include "framework/content/ISpine.h"
#include "framework/events/ProgresserEvent.h"
#include "preference/BookSession.h"
#include "runtime/app/Application.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace {

using core_test::StartUp;
using core_test::TestSite;
using reader_test::DemoShelfSuite;
using reader_test::LIMIT_MS;

const std::string LIGHTHOUSE = "9789990100013";
const std::string KITE = "9789990100044";
const std::string KITE_PAGE_3 = "file:content/little-kite/OEBPS/page03.jpg";

class E2EShelfScreen : public DemoShelfSuite<E2EShelfScreen> {
protected:
    static void startUp(StartUp& s) {
        DemoShelfSuite::startUp(s);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(bookmenu && ground::contains(bookmenu));
    }
    // As the server ends a session: the next checked reply ends it here.
    static void endSession(StartUp& s) {
        ASSERT_TRUE(server()->expireSessions());
        profileManager->bookSession()->reloadMetadata(LIGHTHOUSE);
        ASSERT_TRUE(s.waitFor([&] { return !s.entry().sessionID(); }, 15000));
    }
    static void tap(StartUp& s, const DownloadButton& button) {
        const rt::Point at = button.localToGlobal({button.width() / 2, button.height() / 2});
        s.driver.click(at.x, at.y);
    }
};

} // namespace

TEST_F(E2EShelfScreen, ADownloadCutOffGivesTheCoverBackAndASecondTapStoresTheBook) {
    httplib::Client device(server()->siteRoot().substr(0, server()->siteRoot().size() - 1));
    TestSite relay(server()->siteRoot());
    StartUp s(relay.siteRoot(), LIMIT_MS);
    startUp(s);
    auto cover = bookmenu->arranger()->getCoverByISBN(KITE);
    ASSERT_TRUE(cover && cover->parent());
    const auto book = cover->shelfBook();
    const auto button = cover->downloadButton();
    ASSERT_NE(button, nullptr);

    // The third page fails: the cover reads and answers as before.
    relay.setStatus(KITE_PAGE_3, 500);
    tap(s, *button);
    EXPECT_EQ(button->label(), "Downloading ");
    EXPECT_TRUE(cover->openedMask()->visible());
    EXPECT_FALSE(cover->openedMask()->textVisible());
    EXPECT_TRUE(cover->greyed());
    EXPECT_TRUE(book->downloading());
    ASSERT_TRUE(runUntil(s, [&] { return !book->downloading(); }));
    EXPECT_FALSE(book->downloaded());
    EXPECT_EQ(button->label(), "Download ");
    EXPECT_TRUE(button->visible());
    EXPECT_FALSE(cover->openedMask()->visible());
    EXPECT_FALSE(cover->greyed());
    EXPECT_EQ(relay.requests(KITE_PAGE_3), 1);

    // Again, with the server whole: the bar fills a page at a time.
    relay.forward(KITE_PAGE_3);
    tap(s, *button);
    ASSERT_NE(cover->progresser(), nullptr);
    std::vector<double> bar;
    cover->progresser()->addEventListener(ProgresserEvent::PROGRESS, rt::ListenerId{&bar, "bar"},
                                          [&](rt::Event&) { bar.push_back(button->progress()); });
    ASSERT_TRUE(runUntil(s, [&] { return book->downloaded(); }));
    EXPECT_EQ(bar, (std::vector<double>{0.25, 0.5, 0.75, 1}));
    EXPECT_FALSE(button->visible());
    EXPECT_FALSE(cover->openedMask()->visible());
    EXPECT_FALSE(cover->greyed());
    EXPECT_TRUE(cover->openedMask()->textVisible());
    // The pages lie where the book model looks for them, as the server has them.
    const std::string root = relay.siteRoot();
    for (int i = 0; i < book->spine()->pagesCount(); ++i) {
        auto paper = book->spine()->getPage(i)->paper();
        const auto file = LocalBookPaths::paperFile(*paper);
        ASSERT_TRUE(file);
        const auto bytes = rt::Files::readAll(*file);
        ASSERT_TRUE(bytes) << *file;
        auto served = device.Get("/" + (book->pagesDir() + paper->href()).substr(root.size()));
        ASSERT_TRUE(served);
        EXPECT_EQ(*bytes, served->body) << i;
    }
    EXPECT_EQ(rt::Files::readAll(s.entry().workingDirectory() + "/download.list"), KITE);

    // The next login session knows the book as stored: no button.
    endSession(s);
    startUp(s);
    auto again = bookmenu->arranger()->getCoverByISBN(KITE);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->downloadButton(), nullptr);
    EXPECT_NE(bookmenu->arranger()->getCoverByISBN(LIGHTHOUSE)->downloadButton(), nullptr);
}

TEST_F(E2EShelfScreen, ASessionEndedWithTheShelfUpLeavesNothingOfItBehind) {
    StartUp s(server()->siteRoot(), LIMIT_MS);
    startUp(s);
    std::weak_ptr<_StandardFlow> oldFlow = flow;
    std::weak_ptr<_StandardMenu> oldScreen = bookmenu;
    std::weak_ptr<Housebar> oldBar = reader->housebar();
    std::vector<std::weak_ptr<Cover>> oldCovers(bookmenu->arranger()->covers().begin(),
                                                bookmenu->arranger()->covers().end());
    ASSERT_FALSE(commander::registrations().empty());
    ASSERT_FALSE(globalEventDispatcher::registrations().empty());
    auto& application = rt::Application::instance();
    EXPECT_TRUE(application.hasEventListener(rt::ApplicationEvents::DEACTIVATE));

    endSession(s);
    EXPECT_TRUE(commander::registrations().empty());
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());
    EXPECT_FALSE(application.hasEventListener(rt::ApplicationEvents::DEACTIVATE));
    EXPECT_FALSE(application.hasEventListener(rt::ApplicationEvents::EXITING));

    startUp(s);
    s.driver.runFrames(2);
    EXPECT_TRUE(oldFlow.expired());
    EXPECT_TRUE(oldScreen.expired());
    EXPECT_TRUE(oldBar.expired());
    for (const auto& cover : oldCovers) EXPECT_TRUE(cover.expired());
    EXPECT_NE(flow, nullptr);
    // The new session's shelf answers; nothing old is reached.
    s.driver.raiseDeactivate();
    s.driver.raiseActivate();
    commander::dispatchCommand("gotoHome");
    EXPECT_TRUE(bookmenu && ground::contains(bookmenu));
}
