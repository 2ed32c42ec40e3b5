// The web API against the real demo server: sign-in, uploads of page data
// loaded back, a move, both byte loads, a session ended by the server.
#include "DemoServerProcess.h"

#include "app/NetApiTransport.h"
#include "app/TabletLocal.h"
#include "app/_Logger.h"
#include "framework/events/BytesEvent.h"
#include "framework/net/ResourceFile.h"
#include "framework/platform/IBytesLoader.h"
#include "framework/platform/IUploader.h"
#include "framework/utils/XmlDocument.h"
#include "runtime/core/Scheduler.h"
#include "runtime/io/Files.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const std::string USER = "e2e";
// The space, plus, ampersand and equals sign all have a meaning in form-encoded data, so signing
// in works only if the password is encoded properly on its way.
const std::string PASSWORD = "pass word+&=";

// Drives the event thread until done() holds; the clock stays.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
    // This measures real time, while SetUp() puts the scheduler on a manual clock that would not
    // advance during the wait.
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the time limit, so one that already holds returns true
    // without any event being processed.
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        rt::Scheduler::instance().processQtEvents();
    }
    return true;
}

// The demo server with an empty site and one user.
class E2EWebApi : public reader_test::DemoServerSuite<E2EWebApi> {
public:
    static reader_test::DemoServerProcess::Options serverOptions() {
        reader_test::DemoServerProcess::Options options;
        options.site = reader_test::DemoServerProcess::Site::Empty;
        // The same two constants go into signIn(), so the account it uses exists on the server.
        options.users = {{USER, PASSWORD}};
        return options;
    }

protected:
    void SetUp() override {
        requireServer();
        // A skip or failure inside requireServer() does not leave SetUp() by itself. TearDown()
        // still runs after this return and copes with a null local_ and an empty folder name.
        if (IsSkipped() || HasFatalFailure()) return;
        rt::Scheduler::instance().resetManual();
        appFolder_ = *rt::Files::createTempFolder();
        local_ = std::make_unique<TabletLocal>(options(server()->siteRoot()));
        local_->context()->logger = [this] { return log_; };
        // Counts the ends of a session, so tests can tell one teardown from none or from two.
        local_->session().setTerminationHandler([this] { ++teardowns_; });
    }
    void TearDown() override {
        // The object goes before the folder that its options name as storage.
        local_.reset();
        if (!appFolder_.empty()) rt::Files::removeFolder(appFolder_);
    }

    TabletLocal::Options options(const std::string& siteRoot) const {
        TabletLocal::Options o;
        o.settings = ApiSettings::fromSiteRoot(siteRoot);
        // All three folders are the one temporary folder, so removing it clears whatever a test
        // stored.
        o.appFolder = o.storageFolder = o.documentsFolder = appFolder_;
        return o;
    }

    // Sends a request as its callers do; the reply or the error text.
    std::optional<std::string> send(const rt::Request& request, bool bytes = false) {
        std::optional<std::string> reply;
        bool done = false;
        ApiTransport::Handlers handlers;
        handlers.complete = [&](const std::string& r) { reply = r, done = true; };
        // A failure only sets done, so the caller gets an empty optional and can tell it from a
        // reply that is an empty text.
        handlers.failed = [&](const std::string&, bool) { done = true; };
        local_->context()->transport->send(request, bytes ? ApiTransport::Reply::Bytes : ApiTransport::Reply::Text,
                                           std::move(handlers));
        EXPECT_TRUE(waitFor([&] { return done; }));
        return reply;
    }

    void signIn() {
        auto reply = send(local_->requests().signInRequest(USER, PASSWORD));
        ASSERT_TRUE(reply);
        // No session exists yet, so the reply is judged against NONE. Only after the check is the
        // id read from the reply and opened, which the later requests of a test build on.
        ASSERT_TRUE(local_->parseResult(*reply, LoginSession::NONE)) << *reply;
        auto parsed = XmlDocument::parse(*reply);
        ASSERT_TRUE(parsed.ok());
        std::string id = parsed.document->root().child("sessionID").text();
        ASSERT_EQ(id.size(), 32u);
        local_->session().open(id);
    }

    // The first event of the handle: its type, with the bytes of a BytesEvent.
    std::string outcome(rt::EventDispatcher& handle) {
        // The result is the event's type, followed for a BytesEvent by a colon and the bytes:
        // "complete", or "bytesOnLoad:abc". Null bytes give "bytesOnLoad:none", which differs from
        // the bare "bytesOnLoad:" of an empty buffer.
        std::optional<std::string> heard;
        for (const char* type : {IUploader::COMPLETE, IUploader::ERROR, IUploader::OVERSIZE, BytesEvent::LOAD})
            handle.addEventListener(type, {this, type}, [&heard](rt::Event& e) {
                // Later events are ignored, so an error after a completion does not replace the
                // result.
                if (heard) return;
                heard = e.type();
                if (auto* b = e.as<BytesEvent>()) *heard += b->bytes ? ":" + b->bytes->bytes() : ":none";
            });
        EXPECT_TRUE(waitFor([&] { return heard.has_value(); }));
        // The listeners hold a reference to the local variable heard, so they have to be gone
        // before this method returns.
        handle.removeListenersOf(this);
        return heard.value_or("nothing");
    }
    std::string load(const std::string& pageSession, const std::string& page, const std::string& dataID) {
        auto loader = local_->loadByteArrayAdv(pageSession, "9780000000001", page, dataID);
        return outcome(*loader);
    }

    std::string appFolder_;
    std::shared_ptr<_Logger> log_ = std::make_shared<_Logger>();
    std::unique_ptr<TabletLocal> local_;
    int teardowns_ = 0;
};

TEST_F(E2EWebApi, PageDataGoesUpMovesAndComesBack) {
    signIn();
    const std::string isbn = "9780000000001";
    // A space and a letter outside ASCII, so the name has to survive the upload, the load and the
    // move unchanged.
    const std::string name = "my note ä.txt";
    rt::ByteBuffer note("note text");

    auto upload = local_->uploadFileByByteArray("resources", isbn, "p1", name, &note);
    EXPECT_EQ(outcome(*upload), "complete");
    EXPECT_EQ(upload->fileName(), name);
    // The multipart layout adds one line break to what is stored.
    EXPECT_EQ(load("resources", "p1", name), "bytesOnLoad:note text\r\n");
    // The same data by the other route, a plain request answered in bytes instead of a loader with
    // events.
    EXPECT_EQ(send(local_->getResourceRequest(isbn, "p1", "resources", name), true), "note text\r\n");

    auto move = local_->changeUploadedFileLocation("resources", isbn, "p1", name, "resources", isbn, "p2", name);
    EXPECT_EQ(outcome(*move), "complete");
    EXPECT_EQ(move->fileName(), name);
    EXPECT_EQ(load("resources", "p2", name), "bytesOnLoad:note text\r\n");
    // Nothing stored is not an error for a load: the load event still comes, but without bytes.
    EXPECT_EQ(load("resources", "p1", name), "bytesOnLoad:none");
    // Moving what is no longer there fails the check.
    auto again = local_->changeUploadedFileLocation("resources", isbn, "p1", name, "resources", isbn, "p3", name);
    EXPECT_EQ(outcome(*again), "error");
    EXPECT_FALSE(again->fileName());
    // The refused move is an error of that call only and must not end the session.
    EXPECT_EQ(teardowns_, 0);
}

TEST_F(E2EWebApi, DrawingDataRoundTripsThroughZlib) {
    signIn();
    rt::ByteBuffer drawing;
    for (int i = 0; i < 1000; ++i) drawing.writeInt(i);
    // The copy is taken before compress() changes the buffer, so the loaded data can be compared
    // with the original values.
    const std::string raw = drawing.bytes();
    drawing.compress();
    local_->saveByteArrayAdv("DrawingTool", "9780000000001", "p1", "drawing", drawing);

    std::shared_ptr<rt::ByteBuffer> loaded;
    // The save is not followed: load until it is there.
    ASSERT_TRUE(waitFor([&] {
        // Each try needs a new loader. One that comes too early reports null bytes, which makes
        // the outer wait go round again; the inner wait keeps the loader and the flag alive until
        // the event arrives.
        auto loader = local_->loadByteArrayAdv("DrawingTool", "9780000000001", "p1", "drawing");
        bool heard = false;
        loader->addEventListener(BytesEvent::LOAD, {this, "load"}, [&](rt::Event& e) {
            loaded = e.as<BytesEvent>()->bytes;
            heard = true;
        });
        waitFor([&] { return heard; });
        return loaded != nullptr;
    }));
    ASSERT_TRUE(loaded->uncompress());
    EXPECT_EQ(loaded->bytes(), raw);
}

TEST_F(E2EWebApi, FileUploadStoresTheFileAsItIs) {
    signIn();
    rt::Files::createFolder(appFolder_ + "/files");
    // The length is given because the content holds a zero byte as its ninth; without it the
    // string would end after eight bytes.
    const std::string content("\x89PNG\r\n\x1a\n\0\x01\x02", 11);
    rt::Files::writeAll(appFolder_ + "/files/pic.png", content);

    auto upload = local_->uploadFile("resources", "9780000000001", "p9", "pic 1.png",
                                     ResourceFile(std::string("files/pic.png")), 1);
    EXPECT_EQ(outcome(*upload), "complete");
    // Unlike the byte array upload, this one adds no line break, so the bytes must match exactly.
    EXPECT_EQ(load("resources", "p9", "pic 1.png"), "bytesOnLoad:" + content);
}

TEST_F(E2EWebApi, ProfileSavedIsLoadedBack) {
    signIn();
    // The escaped ampersand and the plus sign would come back changed if the profile were not
    // encoded for sending or were decoded twice.
    const std::string profile = "<book isbn=\"9780000000002\"><pages/><bookmarks a=\"&amp;+\"/></book>";
    auto save = local_->uploadBookMetadata("9780000000002", profile, ".metadata");
    EXPECT_EQ(outcome(*save), "complete");
    EXPECT_EQ(send(local_->getLoadProfileRequest("9780000000002", ".metadata")), profile);
}

TEST_F(E2EWebApi, ExpiredSessionEndsOnceAndOldRepliesChangeNothing) {
    signIn();
    // The stamp stands for the first session and is kept, so that both replies can later be judged
    // as belonging to it.
    SessionStamp first = local_->session().stamp();
    ASSERT_TRUE(server()->expireSessions());

    auto reply = send(local_->getLoadProfileRequest("9780000000001", ".metadata"));
    ASSERT_TRUE(reply);
    // Both replies are fetched while the client still holds the first session. One ends it at
    // once; the other is kept back until a second session is open.
    auto late = send(local_->getLoadProfileRequest("9780000000001", ".metadata"));
    ASSERT_TRUE(late);
    EXPECT_FALSE(local_->parseResult(*reply, first));
    EXPECT_EQ(teardowns_, 1);
    EXPECT_FALSE(local_->session().isOpen());

    signIn();
    EXPECT_FALSE(local_->parseResult(*late, first));  // a reply of the old session
    EXPECT_EQ(teardowns_, 1);
    EXPECT_TRUE(local_->session().isOpen());
    for (const std::string& line : log_->lines()) {
        // The message must begin right after the separator: with " | " at position 8 it has to
        // start at 11. A line without the message fails too, so the log may hold nothing else.
        EXPECT_EQ(line.find("parse result error:10009 "), line.find(" | ") + 3) << line;
        EXPECT_EQ(line.find(PASSWORD), std::string::npos);
    }
}

TEST_F(E2EWebApi, RefusedPortGivesAnErrorEventWithoutTheAddress) {
    // A port nothing listens on: the server's own port once it is gone is not
    // reliable, so take port 1, which needs privileges to listen on.
    local_ = std::make_unique<TabletLocal>(options("http://127.0.0.1:1/"));
    // The new object has neither the logger nor the termination handler from SetUp(), and the log
    // is needed for the checks below.
    local_->context()->logger = [this] { return log_; };
    // With no server to sign in to, the session is opened directly with a made-up id, whose
    // beginning is searched for in the log line below.
    local_->session().open("0123456789abcdef0123456789abcdef");
    auto loader = local_->loadByteArrayAdv("DrawingTool", "9780000000001", "p1", "drawing");
    EXPECT_EQ(outcome(*loader), "error");
    ASSERT_EQ(log_->lines().size(), 1u);
    const std::string& line = log_->lines()[0];
    EXPECT_NE(line.find("BytesLoader_Reader IOError,"), std::string::npos) << line;
    EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
    EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos) << line;
}

} // namespace
