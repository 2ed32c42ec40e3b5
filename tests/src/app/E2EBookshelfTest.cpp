// The bookshelf, the offline download and the profile against the demo
// content server: from sign-in to the end of the progress display with every
// sample book and its profile, a downloaded book read back where its
// pages are looked up, the server's copy of a profile that failed to load
// left as it was, a save loaded back, and an ended session leaving nothing
// of its shelf behind.
#include "CoreTestSite.h"
#include "DemoServerProcess.h"
#include "DemoShelfSuite.h"

#include "app/_Bookshelf.h"
#include "app/_ProfileManager.h"
#include "app/commander.h"
#include "content/Book.h"
#include "content/BookProgresser.h"
#include "content/LocalBookPaths.h"
#include "framework/content/IBookMetadata.h"
#include "framework/content/IPage.h"
#include "framework/content/IPaper.h"
#include "framework/content/ISpine.h"
#include "framework/events/ProfileEvent.h"
#include "preference/BookSession.h"
#include "preference/MetadataLoader.h"
#include "runtime/net/NetLoader.h"

#include <gtest/gtest.h>

namespace {

using core_test::StartUp;
using core_test::TestSite;
using reader_test::DEMO_PASSWORD;
using reader_test::DEMO_USER;
using reader_test::DemoServerSuite;
using reader_test::Device;
using reader_test::LIMIT_MS;

// Must stay the first book of the sample shelf: the download test fetches getBook(0) and expects
// this ISBN in download.list.
const std::string LIGHTHOUSE = "9789990100013";
const std::string CLOUDS = "9789990100020";
// TestSite files requests under the script's name, so this is also the key for holding, replacing
// and counting profile loads.
const std::string PROFILE_SCRIPT = "loadBookMetadata.php";

std::vector<std::string> shelfISBNs() {
    std::vector<std::string> isbns;
    for (int i = 0; i < bookshelf->booksCount(); ++i) isbns.push_back(*bookshelf->getBook(i)->metadata()->ISBN());
    return isbns;
}

// Each comparison adds 0 or 1, so the result is the number of registrations of the command,
// whoever owns them.
int historyBackListeners() {
    int n = 0;
    for (const auto& [command, owner] : commander::registrations()) n += command == "historyBack";
    return n;
}

// The server and its data folder last for the whole suite, so profiles saved by one test are still
// there for the next. A test that depends on a stored profile has to save it first. Each StartUp
// has an application folder of its own.
class E2EBookshelf : public DemoServerSuite<E2EBookshelf> {
protected:
    // A skip or fatal failure here keeps the test body from running, so the bodies use server()
    // without a null check.
    void SetUp() override { requireServer(); }

    // Waits for the chain's steps only. No frames are run, so a test that needs the reading screen
    // calls runToCompletion() or runToReader() afterwards.
    static void signIn(StartUp& s) {
        s.signIn(DEMO_USER, DEMO_PASSWORD);
        ASSERT_TRUE(s.waitFor([&] { return s.chainLoaded(); }, 30000)) << ::testing::PrintToString(s.logLines());
    }
    // As the server ends a session: the next checked reply ends it here.
    static void endSession(StartUp& s) {
        ASSERT_TRUE(server()->expireSessions());
        // The reader learns of the expiry only from a reply, so a profile is asked for just to get
        // one. The session is over here once the session id is gone.
        profileManager->bookSession()->reloadMetadata(LIGHTHOUSE);
        ASSERT_TRUE(s.waitFor([&] { return !s.entry().sessionID(); }, 15000));
    }
};

} // namespace

TEST_F(E2EBookshelf, StartUpReachesTheEndWithEveryBookAndItsProfile) {
    StartUp s(server()->siteRoot(), LIMIT_MS);
    signIn(s);
    ASSERT_TRUE(s.runToCompletion());
    // Read from the source tree's definition, not from the server, so the shelf is compared with
    // an independent list.
    const auto listed = core_test::sampleShelf();
    EXPECT_EQ(shelfISBNs(), listed);
    // The part counts one step more than there are books: a shelf of three would end at 4.
    EXPECT_EQ(preloader->part("bookshelf")->progressLoaded(), static_cast<double>(listed.size() + 1));
    EXPECT_DOUBLE_EQ(preloader->percentageLoaded(), 1);
    for (const std::string& isbn : listed) {
        EXPECT_TRUE(profileManager->bookSession()->isMetadataLoaded(isbn)) << isbn;
        EXPECT_TRUE(rt::Files::isFolder(s.entry().workingDirectory() + "/" + isbn)) << isbn;
    }
    EXPECT_EQ(bookshelf->getBook(0)->spine()->pagesCount(), 12);
    EXPECT_EQ(s.program->prompt(), "");
}

TEST_F(E2EBookshelf, ADownloadedBooksPagesAreReadBackWhereItsPagesAreLookedUp) {
    Device device(server()->siteRoot());
    EXPECT_TRUE(device.signedIn());
    StartUp s(server()->siteRoot(), LIMIT_MS);
    signIn(s);
    auto book = bookshelf->getBook(0);
    auto progresser = book->download();
    ASSERT_NE(progresser, nullptr);
    bool complete = false;
    // The address of the local flag serves as the listener's identity, which keeps it distinct
    // from other listeners.
    progresser->addEventListener(BookProgresser::COMPLETE, rt::ListenerId{&complete, "c"},
                                 [&](rt::Event&) { complete = true; });
    ASSERT_TRUE(s.waitFor([&] { return complete; }, 30000));
    EXPECT_TRUE(book->downloaded());

    const std::string root = server()->siteRoot();
    for (int i = 0; i < book->spine()->pagesCount(); ++i) {
        auto paper = book->spine()->getPage(i)->paper();
        const std::string address = book->pagesDir() + paper->href();
        // The site root ends in a slash, so cutting it off leaves a relative path: root + "x/y"
        // must be stored as the working directory + "/x/y".
        ASSERT_EQ(address.rfind(root, 0), 0u);
        const auto local = LocalBookPaths::paperFile(*paper);
        ASSERT_TRUE(local);
        EXPECT_EQ(*local, s.entry().workingDirectory() + "/" + address.substr(root.size()));
        const auto bytes = rt::Files::readAll(*local);
        ASSERT_TRUE(bytes);
        // A size check of its own, since an empty or very short reply stored as a page would
        // otherwise go unnoticed if both sides returned it.
        EXPECT_GT(bytes->size(), 1000u);
        EXPECT_EQ(*bytes, device.file(address.substr(root.size()))) << i;
    }
    EXPECT_EQ(rt::Files::readAll(s.entry().workingDirectory() + "/download.list"), LIGHTHOUSE);

    // The next login session starts with the book downloaded.
    endSession(s);
    // The same StartUp signs in again, so the application folder and its download.list are still
    // there. The book's state has to come from the disk, as the shelf is built anew.
    signIn(s);
    EXPECT_TRUE(bookshelf->getBook(0)->downloaded());
    EXPECT_FALSE(bookshelf->getBook(1)->downloaded());
    // A book that is already downloaded starts no second download and returns null.
    EXPECT_EQ(bookshelf->getBook(0)->download(), nullptr);
}

// Each case spoils the profile reply in a relay while the device talks to the server directly, so
// the stored copy can be checked past the fault. The reader must not send a profile it never
// loaded, and must send it unchanged once a reload has worked.
TEST_F(E2EBookshelf, AProfileThatFailedToLoadLeavesTheServersCopyUntilAReloadLoadsIt) {
    const struct {
        const char* name;
        std::function<void(TestSite&)> apply;
        // Set for the case that gets no reply at all, which ends only when the clock is moved on.
        bool held = false;
    } cases[] = {
        {"time-out", [](TestSite& relay) { relay.hold(PROFILE_SCRIPT); }, true},
        {"refused", [](TestSite& relay) { relay.setDocument(PROFILE_SCRIPT, core_test::refusal("20011")); }},
        {"malformed", [](TestSite& relay) { relay.setDocument(PROFILE_SCRIPT, "<book><pages></book>"); }},
    };
    Device device(server()->siteRoot());
    EXPECT_TRUE(device.signedIn());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name is part of the text, so a copy left by the case before cannot pass for
        // this one.
        const std::string stored = "<book isbn=\"" + LIGHTHOUSE + "\"><bookmarks><bookmark page=\"p03\" by=\"" +
                                   c.name + "\"/></bookmarks><pages/></book>";
        ASSERT_TRUE(device.saveProfile(LIGHTHOUSE, stored));
        // Declared before the reader, so it is destroyed after it and still answers while the
        // reader shuts down.
        TestSite relay(server()->siteRoot());
        c.apply(relay);
        StartUp s(relay.siteRoot(), LIMIT_MS);
        s.signIn(DEMO_USER, DEMO_PASSWORD);
        if (c.held) {
            // Every book's document is asked for at once; Qt sends six at a
            // time to one host and holds the rest back.
            const int books = static_cast<int>(core_test::sampleShelf().size());
            // With eight books six requests would be waiting, with four books four.
            ASSERT_TRUE(s.waitFor([&] { return relay.waiting(PROFILE_SCRIPT) == std::min(books, 6); }, 30000));
            // Waiting for replies leaves the driver's clock where it is, so the time-out has to be
            // reached by hand, once the requests are out.
            s.driver.advance(MetadataLoader::TIMEOUT_MILLISECOND);
        }
        // A failed profile does not stop the start-up: the chain still reaches its last step.
        ASSERT_TRUE(s.waitFor([&] { return s.chainLoaded(); }, 30000)) << ::testing::PrintToString(s.logLines());
        auto books = profileManager->bookSession();
        ASSERT_FALSE(books->isMetadataLoaded(LIGHTHOUSE));

        // Nothing goes out: a save would be in flight at once.
        relay.release(PROFILE_SCRIPT);
        // Late replies must be gone first, or the zero expected after save() would say nothing
        // about the save.
        ASSERT_TRUE(s.waitFor([&] { return rt::NetLoader::inFlight() == 0; }));
        profileManager->save();
        EXPECT_EQ(rt::NetLoader::inFlight(), 0);
        EXPECT_EQ(relay.requests("saveBookMetadata.php"), 0);
        EXPECT_EQ(device.profile(LIGHTHOUSE), stored);

        // Loaded at last, it is the server's copy that is sent back.
        relay.forward(PROFILE_SCRIPT);
        bool reloaded = false;
        books->addEventListener(BookSession::COMPLETE, rt::ListenerId{&reloaded, "r"}, [&](rt::Event&) { reloaded = true; });
        // The relay passes the script on again by now, so this reload gets the server's document.
        books->reloadMetadata(LIGHTHOUSE);
        ASSERT_TRUE(s.waitFor([&] { return reloaded; }));
        ASSERT_TRUE(books->isMetadataLoaded(LIGHTHOUSE));
        profileManager->save();
        // Counts replies, not requests: the relay raises this number after the server has
        // answered, so the device's next read comes after the save was handled.
        ASSERT_TRUE(s.waitFor([&] { return relay.answered("saveBookMetadata.php") == 1; }));
        EXPECT_EQ(device.profile(LIGHTHOUSE), stored);
    }
}

TEST_F(E2EBookshelf, ASavedProfileLoadsBackAsItWasSaved) {
    Device device(server()->siteRoot());
    EXPECT_TRUE(device.signedIn());
    StartUp s(server()->siteRoot(), LIMIT_MS);
    signIn(s);
    auto books = profileManager->bookSession();
    XmlDocument bookmarks = XmlDocument::create("bookmarks");
    XmlNode mark = bookmarks.root().appendElement("bookmark");
    mark.setAttribute("page", "p04");
    // Quotes, angle brackets and an ampersand must survive both the XML escaping and the form
    // encoding on the way there and back.
    mark.setAttribute("note", "a \"quoted\" <note> & more");
    books->saveMetadata("bookmarks", CLOUDS, bookmarks.root());
    // The parent of the pages section is the whole book element, so the comparisons below cover
    // the full profile and not just the bookmarks.
    const std::string saved = books->loadMetadata("pages", CLOUDS).front().parent().markup();

    int announced = 0;
    profileManager->addEventListener(ProfileEvent::SAVE, {&announced, "save"}, [&](rt::Event&) { ++announced; });
    profileManager->save();
    // Checked without waiting: the event is sent during save() itself, and once, not once per
    // book.
    EXPECT_EQ(announced, 1);
    // Each check asks the server anew over the device's own session, until the saved text has
    // arrived there.
    ASSERT_TRUE(s.waitFor([&] { return device.profile(CLOUDS) == saved; }, 10000)) << device.profile(CLOUDS);
    bool reloaded = false;
    books->addEventListener(BookSession::COMPLETE, rt::ListenerId{&reloaded, "r"}, [&](rt::Event&) { reloaded = true; });
    // Fetches the profile again, so what is compared next came from the server and not from the
    // edit above.
    books->reloadMetadata(CLOUDS);
    ASSERT_TRUE(s.waitFor([&] { return reloaded; }));
    EXPECT_EQ(books->loadMetadata("pages", CLOUDS).front().parent().markup(), saved);
    EXPECT_EQ(books->loadMetadata("bookmarks", CLOUDS).front().child("bookmark").attribute("note"),
              "a \"quoted\" <note> & more");
}

TEST_F(E2EBookshelf, AfterTheSessionEndsAndANewSignInNothingOfTheOldShelfIsLeft) {
    StartUp s(server()->siteRoot(), LIMIT_MS);
    signIn(s);
    ASSERT_TRUE(s.runToReader());
    // One page cursor per book.
    const int books = static_cast<int>(core_test::sampleShelf().size());
    EXPECT_EQ(historyBackListeners(), books);
    // Weak pointers, so the test itself does not keep the old books or their shelf alive.
    std::vector<std::weak_ptr<Book>> old;
    for (int i = 0; i < bookshelf->booksCount(); ++i) old.push_back(bookshelf->getBook(i));
    std::weak_ptr<_Bookshelf> oldShelf = bookshelf;

    endSession(s);
    EXPECT_EQ(historyBackListeners(), 0);
    signIn(s);
    ASSERT_TRUE(s.runToReader());
    // Cursors left over from the first session would add to this count: with three books it would
    // be 6 and not 3.
    EXPECT_EQ(historyBackListeners(), books);
    EXPECT_TRUE(oldShelf.expired());
    for (const auto& book : old) EXPECT_TRUE(book.expired());
    // The new cursors answer; the old ones are gone with their books.
    commander::dispatchCommand("historyBack");
}
