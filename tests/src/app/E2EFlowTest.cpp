// The application flow against the demo content server: the walk through
// the publish settings' steps as a table (a one-book shelf with and without
// appearSingle, a direct start, reader steps with and without a page, a
// book that is not on the shelf, the flow's own movies and a foreign one,
// running past the last step), then a user's road: the bookshelf, a tap on
// a cover, the book in the reader, "gotoHome" (sent from the test until the
// toolbar's home button exists) saving the profile once on the server, and
// the back key saving before it quits.
#include "CoreTestSite.h"
#include "DemoShelfSuite.h"

#include "app/EBook.h"
#include "app/_Bookshelf.h"
#include "app/_ProfileManager.h"
#include "app/_StandardMenu.h"
#include "app/commander.h"
#include "bookmenus/Cover.h"
#include "bookmenus/CoverArranger.h"
#include "content/Book.h"
#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/WindowsTrack.h"
#include "display/Housebar.h"
#include "display/HousebarButtonName.h"
#include "framework/content/IBookMetadata.h"
#include "framework/content/INeedle.h"
#include "framework/content/ISpine.h"
#include "framework/display/GraphicButton.h"
#include "framework/events/ContentWindowEvent.h"
#include "framework/events/ProfileEvent.h"
#include "preference/BookSession.h"
#include "runtime/app/Application.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/text/TextField.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace {

using core_test::StartUp;
using core_test::TestSite;
using reader_test::DemoShelfSuite;
using reader_test::LIMIT_MS;

const std::string LIGHTHOUSE = "9789990100013";
const std::string CLOUDS = "9789990100020";
const std::string KITE = "9789990100044";
const std::string NOT_ON_SHELF = "9780000000000";

// The sample settings with another flow element.
std::string publishWith(const std::string& flow) {
    std::string text = core_test::readSourceFile("site/private/config/publish.xml");
    const auto from = text.find("<flow");
    const auto to = text.find("</flow>") + 7;
    return text.substr(0, from) + flow + text.substr(to);
}

// The sample shelf cut down to these books, in one plain order.
std::string shelfOf(const std::vector<std::string>& isbns) {
    const auto parsed = XmlDocument::parse(core_test::readSourceFile("site/private/config/bookshelf.xml"));
    std::string books, order;
    for (const XmlNode& book : parsed.document->root().child("books").children("book"))
        for (const auto& isbn : isbns)
            if (book.attribute("isbn") == isbn) {
                books += book.markup();
                order += "<bookref isbnref=\"" + isbn + "\"/>";
            }
    return "<bookshelf dir=\"content/\"><books>" + books + "</books><order>" + order + "</order></bookshelf>";
}

std::shared_ptr<ContentWindow> focusedWindow() {
    auto track = reader ? reader->contentWindowsTrack() : nullptr;
    return track ? track->focusedWindow() : nullptr;
}

std::string openISBN() {
    auto window = focusedWindow();
    auto book = window ? window->book() : nullptr;
    return book && book->metadata() ? book->metadata()->ISBN().value_or("") : "";
}

bool shelfShown() { return bookmenu && ground::inited() && ground::contains(bookmenu) && bookmenu->enabled(); }

class E2EFlow : public DemoShelfSuite<E2EFlow> {
protected:
    static bool viewIn() {
        auto window = focusedWindow();
        return window && !window->changing();
    }
};

} // namespace

TEST_F(E2EFlow, TheWalkTakesItsStepsInOrder) {
    const struct {
        const char* name;
        std::string flow;
        std::vector<std::string> shelf;
        // What the user sees: "bookshelf", the ISBN in the reader, or "quit".
        std::string shows;
        // The step then current ("" for none) and the needle's index once the
        // first view is in (when a book opens).
        std::string step;
        int index = 0;
        // The start of a line the log must hold.
        std::string logged = "";
    } walks[] = {
        {"one book, bookshelf skipped", "<flow><bookshelf/><reader><defaultOpen isbn=\"\" pageId=\"\"/></reader></flow>",
         {KITE}, KITE, "reader", 1},
        {"one book shown with appearSingle",
         "<flow><bookshelf appearSingle=\"1\"/><reader><defaultOpen isbn=\"\" pageId=\"\"/></reader></flow>", {KITE},
         "bookshelf", "bookshelf"},
        {"direct to the reader at the default page",
         "<flow directToReader=\"1\"><bookshelf/><reader><defaultOpen isbn=\"" + CLOUDS +
             "\" pageId=\"p04\"/></reader></flow>",
         {KITE, CLOUDS}, CLOUDS, "", 3},
        {"a reader step with an unknown page keeps the first view; no bookshelf step is reported",
         "<flow><reader><defaultOpen isbn=\"" + CLOUDS + "\" pageId=\"nosuch\"/></reader></flow>", {KITE, CLOUDS},
         CLOUDS, "reader", 0, "The flow has no bookshelf step"},
        {"a reader step's book not on the shelf falls back to the bookshelf",
         "<flow><reader><defaultOpen isbn=\"" + NOT_ON_SHELF + "\" pageId=\"\"/></reader><bookshelf/></flow>",
         {KITE, CLOUDS}, "bookshelf", "bookshelf", 0, "The reader step's book is not on the shelf."},
        {"the intro plays a frame, then the shelf", "<flow><play>intro.png</play><bookshelf/></flow>", {KITE, CLOUDS},
         "bookshelf", "bookshelf"},
        {"a foreign movie is skipped", "<flow><play>http://127.0.0.1:9/intro.png</play><bookshelf/></flow>",
         {KITE, CLOUDS}, "bookshelf", "bookshelf", 0, "Movie[http://127.0.0.1:9/intro.png] is not one of"},
        {"running past the last step quits", "<flow><play>intro.png</play></flow>", {KITE, CLOUDS}, "quit", ""},
    };
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.name);
        TestSite relay(server()->siteRoot());
        relay.setDocument("publish", publishWith(walk.flow));
        relay.setDocument("bookshelf", shelfOf(walk.shelf));
        StartUp s(relay.siteRoot(), LIMIT_MS);
        startUp(s);
        if (walk.shows == "quit") {
            EXPECT_TRUE(rt::Application::instance().quitRequested());
            continue;
        }
        EXPECT_FALSE(rt::Application::instance().quitRequested());
        EXPECT_EQ(flow->currentStep() ? flow->currentStep().name() : "", walk.step);
        if (walk.shows == "bookshelf") {
            EXPECT_TRUE(shelfShown());
            EXPECT_EQ(openISBN(), "");
            EXPECT_EQ(bookmenu->arranger()->coversCount(), static_cast<int>(walk.shelf.size()));
        } else {
            EXPECT_FALSE(shelfShown());
            EXPECT_EQ(openISBN(), walk.shows);
            EXPECT_EQ(reader->housebar()->titleField()->text(), bookshelf->getBookByISBN(walk.shows)->metadata()->title());
            // The first view, then the move to the initial index 500 ms later.
            ASSERT_TRUE(runUntil(s, viewIn));
            s.driver.advance(ContentWindow::INIT_MOVE_DELAY_MS + 100);
            ASSERT_TRUE(runUntil(s, viewIn));
            EXPECT_EQ(bookshelf->getBookByISBN(walk.shows)->spine()->needle()->currentIndex(), walk.index);
        }
        if (!walk.logged.empty()) {
            const auto lines = s.logLines();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return line.rfind(walk.logged, 0) == 0; }))
                << ::testing::PrintToString(lines);
        }
    }
}

TEST_F(E2EFlow, ACoverTapOpensTheBookAndGotoHomeSavesOnceAndBringsTheShelfBack) {
    httplib::Client device(server()->siteRoot().substr(0, server()->siteRoot().size() - 1));
    TestSite relay(server()->siteRoot());
    StartUp s(relay.siteRoot(), LIMIT_MS);
    startUp(s);
    ASSERT_TRUE(shelfShown());
    const auto& bar = reader->housebar();
    EXPECT_EQ(bar->titleField()->text(), "My Bookshelf");
    // On the tablet: no window buttons and no home button, on the shelf and in the reader.
    auto tabletButtons = [&] {
        for (const char* name : {HousebarButtonName::CLOSE, HousebarButtonName::SIZE, HousebarButtonName::MINIMIZE,
                                 HousebarButtonName::HOME})
            EXPECT_FALSE(bar->button(name)->visible()) << name;
        EXPECT_TRUE(bar->button(HousebarButtonName::WEBSITE)->visible());
        EXPECT_TRUE(bar->button(HousebarButtonName::HELP)->visible());
    };
    tabletButtons();

    int pageModes = 0;
    commander::addCommandListener("pageModeDouble", rt::ListenerId{&pageModes, "m"}, [&](CommandEvent&) { ++pageModes; });
    // A tap on the second cover of "All books".
    const auto cover = bookmenu->arranger()->shownCovers()[1];
    const std::string isbn = cover->shelfBook()->isbn();
    const rt::Point at = cover->localToGlobal({cover->width() / 2, -cover->height() / 2});
    s.driver.click(at.x, at.y);
    EXPECT_FALSE(shelfShown());
    EXPECT_EQ(openISBN(), isbn);
    EXPECT_EQ(flow->currentStep().name(), "reader");
    EXPECT_EQ(bar->titleField()->text(), cover->shelfBook()->metadata()->title());
    tabletButtons();
    // Landscape: double pages once the first view is in, and only then.
    ASSERT_TRUE(runUntil(s, [&] { return pageModes == 1; }));
    s.driver.advance(ContentWindow::INIT_MOVE_DELAY_MS + 100);
    ASSERT_TRUE(runUntil(s, viewIn));
    EXPECT_EQ(pageModes, 1);
    commander::removeCommandListener("pageModeDouble", rt::ListenerId{&pageModes, "m"});

    // What the reader added goes to the server with the profile.
    auto books = profileManager->bookSession();
    ASSERT_TRUE(books->isMetadataLoaded(isbn));
    XmlDocument bookmarks = XmlDocument::create("bookmarks");
    bookmarks.root().appendElement("bookmark").setAttribute("page", "p02");
    books->saveMetadata("bookmarks", isbn, bookmarks.root());
    int saves = 0;
    profileManager->addEventListener(ProfileEvent::SAVE, rt::ListenerId{&saves, "s"}, [&](rt::Event&) { ++saves; });
    commander::dispatchCommand("gotoHome");
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(shelfShown());
    EXPECT_EQ(openISBN(), "");
    EXPECT_FALSE(cover->shelfBook()->opened());
    EXPECT_FALSE(reader->shown());
    EXPECT_EQ(flow->currentStep().name(), "bookshelf");
    EXPECT_EQ(bar->titleField()->text(), "My Bookshelf");
    EXPECT_DOUBLE_EQ(bookmenu->brandingHeight(), 74);
    ASSERT_TRUE(s.waitFor([&] { return relay.answered("saveBookMetadata.php") >= 1 && rt::NetLoader::inFlight() == 0; }));
    EXPECT_EQ(relay.lastParams("saveBookMetadata.php").count("profile"), 1u);
    const std::string session = relay.lastParams("saveBookMetadata.php")["sessionID"];
    auto stored = device.Post("/api/loadBookMetadata.php",
                              httplib::Params{{"isbn", isbn}, {"dataID", ".metadata"}, {"sessionID", session}});
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->body.find("<bookmark page=\"p02\"/>"), std::string::npos) << stored->body;
}

TEST_F(E2EFlow, OpeningABookWhoseProfileDidNotLoadAsksForItAgain) {
    TestSite relay(server()->siteRoot());
    relay.setDocument("loadBookMetadata.php", core_test::refusal("20011"));
    StartUp s(relay.siteRoot(), LIMIT_MS);
    startUp(s);
    relay.forward("loadBookMetadata.php");
    const int asked = relay.requests("loadBookMetadata.php");
    const auto cover = bookmenu->arranger()->shownCovers()[0];
    ASSERT_FALSE(profileManager->bookSession()->isMetadataLoaded(cover->shelfBook()->isbn()));
    const rt::Point at = cover->localToGlobal({cover->width() / 2, -cover->height() / 2});
    s.driver.click(at.x, at.y);
    ASSERT_TRUE(s.waitFor([&] { return profileManager->bookSession()->isMetadataLoaded(cover->shelfBook()->isbn()); }));
    EXPECT_EQ(relay.requests("loadBookMetadata.php"), asked + 1);
}

TEST_F(E2EFlow, WhileABookIsShownDeactivatingSavesAndTheBackKeySavesBeforeItQuits) {
    StartUp s(server()->siteRoot(), LIMIT_MS);
    startUp(s);
    int saves = 0;
    profileManager->addEventListener(ProfileEvent::SAVE, rt::ListenerId{&saves, "s"}, [&](rt::Event&) { ++saves; });
    // On the shelf nothing is shown: nothing to save.
    s.driver.raiseDeactivate();
    EXPECT_EQ(saves, 0);
    s.driver.raiseActivate();

    const auto cover = bookmenu->arranger()->shownCovers()[0];
    const rt::Point at = cover->localToGlobal({cover->width() / 2, -cover->height() / 2});
    s.driver.click(at.x, at.y);
    ASSERT_FALSE(openISBN().empty());
    s.driver.raiseDeactivate();
    EXPECT_EQ(saves, 1);
    s.driver.raiseActivate();

    // The back key saves; the exit that follows saves nothing more.
    s.driver.pressBack();
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(rt::Application::instance().quitRequested());
    s.driver.raiseExiting();
    EXPECT_EQ(saves, 2);
}
