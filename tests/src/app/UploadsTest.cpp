// Uploads, moves, byte loads and profile saves, answered by a fake transport.
#include "FakeTransport.h"
#include "../LogRecords.h"

#include "app/TabletLocal.h"
#include "app/URLRequestWrapper.h"
#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "framework/events/BytesEvent.h"
#include "framework/net/ResourceFile.h"
#include "framework/platform/IBytesLoader.h"
#include "framework/platform/IUploader.h"
#include "runtime/core/Scheduler.h"
#include "runtime/io/Files.h"
#include "runtime/net/ProgressEvent.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string OK = "<result><success>1</success></result>";
const std::string FAILED = "<result><success>0</success><error code=\"20006\"><message>Not stored."
                           "</message><description>d</description></error></result>";
// Differs from the plain failure above by its code: 10009 makes the session end if it is still the
// one the request was sent in.
const std::string EXPIRED = "<result><success>0</success><error code=\"10009\"><message>Session ended."
                            "</message><description>d</description></error></result>";
const std::string SID = "0123456789abcdef0123456789abcdef";

// Fixture in which no request leaves the process: the fake transport keeps each request in sent,
// and a test plays the server by calling that entry's handlers. Events land in heard as short
// strings, in the order they were announced, so a test can compare the whole sequence at once.
struct UploadsFixture : ::testing::Test {
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::string appFolder = *rt::Files::createTempFolder();
    std::shared_ptr<_Logger> log = std::make_shared<_Logger>();
    std::shared_ptr<_MessageManager> messages = std::make_shared<_MessageManager>(log);
    std::unique_ptr<TabletLocal> local;
    std::vector<std::string> heard;
    // How often the session's termination handler ran.
    int teardowns = 0;

    void SetUp() override {
        // From here on the scheduler's time moves only when a test calls advance(), so delays can
        // be checked to the millisecond.
        rt::Scheduler::instance().resetManual();
        TabletLocal::Options options;
        options.settings = ApiSettings::fromSiteRoot("http://127.0.0.1:1/");
        options.appFolder = appFolder;
        options.storageFolder = appFolder;
        options.documentsFolder = appFolder;
        options.transport = transport;
        local = std::make_unique<TabletLocal>(options);
        // The lambda reads the member at each call, so a test that puts a new logger into log gets
        // the later lines there.
        local->context()->logger = [this] { return log; };
        local->context()->messageManager = [this] { return messages; };
        local->session().setTerminationHandler([this] { ++teardowns; });
        local->session().open(SID);
        // The one message text the tests need; {0} to {3} are filled in when a byte load is
        // refused by the server.
        messages->loadText("<messages><message code=\"10054\"><message>Load profile file error. Server return null. "
                           "ISBN({0}), Paper ID({1}), Session ID({2}), Data ID({3}).</message></message></messages>");
    }
    void TearDown() override { rt::Files::removeFolder(appFolder); }

    // Records the types the handle announces, with the bytes of a BytesEvent.
    void listen(rt::EventDispatcher& source) {
        for (const char* type : {IUploader::COMPLETE, IUploader::OVERSIZE, IUploader::ERROR, BytesEvent::LOAD,
                                 rt::ProgressEvent::PROGRESS})
            source.addEventListener(type, {this, type}, [this](rt::Event& e) {
                std::string entry = e.type();
                // A BytesEvent without a buffer becomes ":none", which keeps it apart from one
                // with an empty buffer, written as ":" alone.
                if (auto* bytes = e.as<BytesEvent>()) entry += bytes->bytes ? ":" + bytes->bytes->bytes() : ":none";
                if (auto* p = e.as<rt::ProgressEvent>())
                    entry += ":" + std::to_string(p->bytesLoaded) + "/" + std::to_string(p->bytesTotal);
                heard.push_back(entry);
            });
    }
    // Creates only the "files" folder, so the name has to start with "files/". It comes back
    // unchanged, relative to the application folder, ready for a ResourceFile.
    std::string writeAppFile(const std::string& name, std::size_t size) {
        rt::Files::createFolder(appFolder + "/files");
        rt::Files::writeAll(appFolder + "/" + name, std::string(size, 'x'));
        return name;
    }
    // File uploads read their file off the event thread: waits until that
    // many requests went out, the clock standing still.
    bool waitForSends(std::size_t count) {
        // Real time, not the scheduler's, limits the wait: the manual clock stands still here and
        // would never reach the 5 s.
        QElapsedTimer elapsed;
        elapsed.start();
        QTimer wake;  // wakes the wait even when no event comes
        wake.start(5);
        while (transport->sent.size() < count && elapsed.elapsed() < 5000) {
            rt::Scheduler::instance().processQtEvents();
            // Asks again because the events just processed may have brought the last request;
            // waiting for more would then only lose time.
            if (transport->sent.size() < count)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        // More requests than asked for also count as success, so tests that need an exact number
        // compare sent.size() themselves.
        return transport->sent.size() >= count;
    }
    // Log lines without their time stamps.
    std::vector<std::string> logged() const {
        return log_records::records(log->lines());
    }
    const std::string& field(const rt::Request& r, const std::string& name) const {
        static const std::string none = "<none>";
        const std::string* value = r.data.get(name);
        return value ? *value : none;
    }
};

TEST_F(UploadsFixture, SizeLimitCountsWholeKilobytesRoundedUp) {
    struct Case {
        std::size_t size;
        int limitKB;
        bool sent;
    };
    // 2049 bytes round up to 3 KB and exceed a limit of 2, while 2048 are exactly 2 KB and pass.
    // One byte counts as a whole KB and still fits a limit of 1. A limit of 0 means no limit, so
    // 5000 bytes go out.
    const Case cases[] = {{2048, 2, true}, {2049, 2, false}, {1, 1, true}, {0, 1, true}, {5000, 0, true}};
    for (const Case& c : cases) {
        transport->sent.clear();
        heard.clear();
        auto name = writeAppFile("files/f.bin", c.size);
        auto uploader = local->uploadFile("resources", "978", "p1", "f.bin", ResourceFile(name), c.limitKB);
        listen(*uploader);
        EXPECT_TRUE(transport->sent.empty()) << "nothing is read or sent inside the call";
        if (c.sent) {
            EXPECT_TRUE(waitForSends(1)) << c.size << "/" << c.limitKB;
        }
        EXPECT_EQ(transport->sent.size(), c.sent ? 1u : 0u) << c.size << "/" << c.limitKB;
        // The oversize event comes 100 ms after the call on the scheduler's clock: nothing at 99,
        // the event with the next millisecond. This delay gives the caller time to add its
        // listeners to the handle it got back.
        rt::Scheduler::instance().advance(99);
        EXPECT_TRUE(heard.empty());
        rt::Scheduler::instance().advance(1);
        EXPECT_EQ(heard, c.sent ? std::vector<std::string>{} : std::vector<std::string>{"oversize"});
    }
}

TEST_F(UploadsFixture, FileUploadSendsTheFileAsItIsWithProgressAndCompletion) {
    auto name = writeAppFile("files/a b.png", 3);
    auto uploader = local->uploadFile("resources", "978", "p1", "pic ä.png", ResourceFile(name));
    listen(*uploader);
    EXPECT_TRUE(transport->sent.empty()) << "the file is read off the event thread";
    ASSERT_TRUE(waitForSends(1));
    ASSERT_EQ(transport->sent.size(), 1u);
    // This reference points into sent, so it holds only while no further request is added or the
    // list cleared.
    const rt::Request& r = transport->sent[0].request;
    EXPECT_EQ(r.url, "http://127.0.0.1:1/api/savePageBinaryData.php");
    const std::string b = URLRequestWrapper::boundary();
    // The id goes out percent-encoded, with ä as its two UTF-8 bytes %C3%A4, while the file part
    // below keeps the plain name.
    EXPECT_NE(r.body->find("name=\"dataID\"\r\n\r\npic%20%C3%A4.png\r\n"), std::string::npos);
    // A single line break between xxx and the boundary shows the file layout; a buffer upload
    // would have two.
    EXPECT_NE(r.body->find("filename=\"pic ä.png\"\r\nContent-Type: application/octet-stream\r\n\r\nxxx\r\n--" + b),
              std::string::npos);

    transport->sent[0].handlers.progress(1, 3);
    transport->sent[0].handlers.complete(OK);
    EXPECT_EQ(heard, (std::vector<std::string>{"progress:1/3", "complete"}));
    // The name is the one asked for in the call, not "a b.png", the name of the file on disk.
    EXPECT_EQ(uploader->fileName(), "pic ä.png");
    EXPECT_FALSE(uploader->path());
}

TEST_F(UploadsFixture, OnlyChosenFilesAndFilesOfTheApplicationAreUploaded) {
    writeAppFile("files/ok.png", 1);
    // A plain string has to be a relative path that stays inside the application folder, with
    // either kind of slash. An absolute path passes only as a LocalFile; the same path as a string
    // is refused, as are URLs, drive letters and paths that climb out with "..". Missing files, an
    // empty path, raw bytes and an empty resource end in an error too.
    const std::pair<ResourceFile, bool> cases[] = {
        {ResourceFile(std::string("files/ok.png")), true},
        {ResourceFile(std::string("files\\ok.png")), true},
        {ResourceFile(LocalFile(appFolder + "/files/ok.png")), true},
        {ResourceFile(std::string(appFolder + "/files/ok.png")), false},
        {ResourceFile(std::string("file://" + appFolder + "/files/ok.png")), false},
        {ResourceFile(std::string("file:files/ok.png")), false},
        {ResourceFile(std::string("http://127.0.0.1:1/files/ok.png")), false},
        {ResourceFile(std::string("../ok.png")), false},
        {ResourceFile(std::string("files/../../ok.png")), false},
        {ResourceFile(std::string("c:files/ok.png")), false},
        {ResourceFile(std::string("files/missing.png")), false},
        {ResourceFile(std::string("")), false},
        {ResourceFile(rt::ByteBuffer("bytes")), false},
        {ResourceFile(), false},
    };
    for (const auto& [resource, sent] : cases) {
        transport->sent.clear();
        heard.clear();
        auto uploader = local->uploadFile("resources", "978", "p1", "ok.png", resource);
        listen(*uploader);
        if (sent) {
            // Only accepted files are waited for; for the others no request would come and each
            // wait would last its full 5 s.
            EXPECT_TRUE(waitForSends(1)) << resource.url();
        }
        // Runs what is due now without moving the clock. A refusal is announced this way, after
        // the call, so the listener added in between still hears it.
        rt::Scheduler::instance().advance(0);
        EXPECT_EQ(transport->sent.size(), sent ? 1u : 0u) << resource.url();
        EXPECT_EQ(heard, sent ? std::vector<std::string>{} : std::vector<std::string>{"error"}) << resource.url();
    }
}

// The file is read after the call; the upload still belongs to the session
// it was asked for in, so a refusal of that session cannot end a newer one.
TEST_F(UploadsFixture, AFileUploadCarriesTheSessionItWasAskedForIn) {
    const std::string NEW_SID = "fedcba9876543210fedcba9876543210";
    auto name = writeAppFile("files/late.png", 3);
    auto uploader = local->uploadFile("resources", "978", "p1", "late.png", ResourceFile(name));
    listen(*uploader);
    // The session changes before any Qt event is processed, so the request goes out when the new
    // session is already open.
    local->session().close();
    local->session().open(NEW_SID);
    ASSERT_TRUE(waitForSends(1));
    const std::string& body = *transport->sent[0].request.body;
    EXPECT_NE(body.find("name=\"sessionID\"\r\n\r\n" + SID + "\r\n"), std::string::npos) << body;
    EXPECT_EQ(body.find(NEW_SID), std::string::npos);

    transport->sent[0].handlers.complete(EXPIRED);
    // The refusal names the old session, so the termination handler stays silent and the new
    // session remains open. The upload's own listeners hear nothing either.
    EXPECT_EQ(teardowns, 0);
    EXPECT_EQ(local->session().sessionID(), NEW_SID);
    EXPECT_TRUE(heard.empty());
}

TEST_F(UploadsFixture, ADroppedFileUploadHandleStillUploadsBigFiles) {
    // 4 << 20 is 4 MiB, big enough that a cut or partly read file would show in the body search
    // below.
    auto name = writeAppFile("files/big.bin", 4 << 20);
    // The returned handle is dropped at once, so from here on the upload has to keep alive
    // whatever it needs.
    local->uploadFile("resources", "978", "p1", "big.bin", ResourceFile(name));
    ASSERT_TRUE(waitForSends(1));
    EXPECT_NE(transport->sent[0].request.body->find(std::string(4 << 20, 'x')), std::string::npos);
    transport->sent[0].handlers.progress(1, 2);  // the transfer still holds the handle
    transport->sent[0].handlers.complete(OK);
}

TEST_F(UploadsFixture, ByteArrayUploadCarriesTheEncodedIdAndThePlainName) {
    rt::ByteBuffer bytes("\x78\x9c\x03\x00");
    // Without a buffer there is no handle to listen to: callers get null and must check for it, as
    // no error event can tell them.
    EXPECT_EQ(local->uploadFileByByteArray("resources", "978", "p1", "a.mp3", nullptr), nullptr);
    EXPECT_TRUE(transport->sent.empty());

    auto uploader = local->uploadFileByByteArray("", "", "", "my note ä.txt", &bytes);
    listen(*uploader);
    // Bytes in memory need no file read, so the request is already out when the call returns and
    // no wait is needed.
    ASSERT_EQ(transport->sent.size(), 1u);
    const std::string b = URLRequestWrapper::boundary();
    // The order counts, because the whole body is compared. Empty names are sent as empty fields
    // rather than left out.
    const URLRequestWrapper::Parameters params{{"isbn", ""},
                                               {"pageID", ""},
                                               {"pageSessionID", ""},
                                               {"sessionID", SID},
                                               {"dataID", "my%20note%20%C3%A4.txt"}};
    EXPECT_EQ(*transport->sent[0].request.body,
              URLRequestWrapper::buildBody(bytes.view(), "my note ä.txt", params, b));

    EXPECT_FALSE(transport->sent[0].handlers.progress);  // byte uploads announce no progress
    transport->sent[0].handlers.complete(FAILED);
    // A reply that refuses a byte upload announces nothing, not even an error; only the unset file
    // name shows it. A transport failure does announce an error.
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(uploader->fileName());
}

TEST_F(UploadsFixture, LineBreaksInNamesAreRefusedBeforeAnythingIsSent) {
    rt::ByteBuffer bytes("x");
    for (const char* name : {"a\r\nb", "a\nb", "a\"b"}) {
        heard.clear();
        auto uploader = local->uploadFileByByteArray("resources", "978", "p1", name, &bytes);
        listen(*uploader);
        rt::Scheduler::instance().advance(0);
        EXPECT_EQ(heard, std::vector<std::string>{"error"}) << name;
    }
    // The save is refused for the line break in its ISBN. Its outcome is seen only in the log, as
    // the fourth line after the three refused names.
    local->saveByteArrayAdv("DrawingTool", "978\r\n", "p1", "drawing", bytes);
    EXPECT_TRUE(transport->sent.empty());
    EXPECT_EQ(logged().size(), 4u);
}

TEST_F(UploadsFixture, MoveAnnouncesCompletionOrError) {
    // The two replies run through the same steps. Unlike byte uploads and profile saves, a move
    // turns a refusal by the server into an error event.
    for (const auto& [reply, expected] : {std::pair{OK, "complete"}, std::pair{FAILED, "error"}}) {
        transport->sent.clear();
        heard.clear();
        auto uploader = local->changeUploadedFileLocation("resources", "978", "p1", "a b.png", "resources", "978",
                                                          "p2", "a b.png");
        listen(*uploader);
        ASSERT_EQ(transport->sent.size(), 1u);
        const rt::Request& r = transport->sent[0].request;
        // A move sends its ids as form fields in plain text, blank included, where uploads put the
        // percent-encoded id into the body.
        EXPECT_EQ(field(r, "dataIDOri"), "a b.png");
        EXPECT_EQ(field(r, "pageIDNew"), "p2");
        transport->sent[0].handlers.complete(reply);
        EXPECT_EQ(heard, std::vector<std::string>{expected});
        // The handle gets its file name only when the server confirmed the move.
        EXPECT_EQ(uploader->fileName().has_value(), reply == OK);
    }
}

TEST_F(UploadsFixture, TransportErrorsAreLoggedAndAnnouncedAsError) {
    rt::ByteBuffer bytes("x");
    // The handles have different types and are kept by their common base, which is enough to
    // listen. Their order is the order of the requests, on which the check of the fourth log line
    // relies.
    std::vector<std::shared_ptr<rt::EventDispatcher>> handles{
        local->uploadFileByByteArray("resources", "978", "p1", "a", &bytes),
        local->changeUploadedFileLocation("r", "978", "p1", "a", "r", "978", "p2", "a"),
        local->uploadBookMetadata("978", "<book isbn=\"978\"/>", ".metadata"),
        local->loadByteArrayAdv("DrawingTool", "978", "p1", "drawing"),
    };
    for (auto& handle : handles) listen(*handle);
    // Nobody listens to this fifth request, so five failures give four error events but five log
    // lines.
    local->saveByteArrayAdv("DrawingTool", "978", "p1", "drawing", bytes);
    ASSERT_EQ(transport->sent.size(), 5u);
    for (auto& sent : transport->sent) sent.handlers.failed("I/O error: connection refused", false);
    EXPECT_EQ(heard, std::vector<std::string>(4, "error"));
    EXPECT_EQ(logged().size(), 5u);
    EXPECT_EQ(logged()[3], "BytesLoader_Reader IOError,I/O error: connection refused");
    // The session id travels with the requests but must not reach the log, whatever the error.
    for (const std::string& line : logged()) EXPECT_EQ(line.find(SID), std::string::npos) << line;
}

TEST_F(UploadsFixture, ByteLoadOutcomesByTable) {
    // An empty reply means there is no data: the event comes without bytes and nothing is logged.
    // Binary replies must arrive unchanged, with their NULs and the final CR LF, hence the
    // explicit length of 11. A refusal in XML gives the same event as no data, but also leaves one
    // log line.
    const std::pair<std::string, std::string> cases[] = {
        {"", "bytesOnLoad:none"},
        {std::string("\x78\x9c\x4b\x04\x00\x00\x62\x00\x62\r\n", 11),
         "bytesOnLoad:" + std::string("\x78\x9c\x4b\x04\x00\x00\x62\x00\x62\r\n", 11)},
        {"<result><success>0</success></result>", "bytesOnLoad:none"},
    };
    for (const auto& [reply, expected] : cases) {
        transport->sent.clear();
        heard.clear();
        // Each case gets a fresh log, so the check after the loop sees only the lines of the last
        // one, the refusal.
        log = std::make_shared<_Logger>();
        auto loader = local->loadByteArrayAdv("DrawingTool", "978", "p1", "drawing");
        listen(*loader);
        ASSERT_EQ(transport->sent.size(), 1u);
        EXPECT_EQ(transport->sent[0].reply, ApiTransport::Reply::Bytes);
        EXPECT_TRUE(heard.empty());
        transport->sent[0].handlers.complete(reply);
        EXPECT_EQ(heard, std::vector<std::string>{expected});
        EXPECT_EQ(log->lines().size(), reply.starts_with("<result>") ? 1u : 0u);
    }
    // The placeholders are filled from the call's arguments: "Session ID" shows DrawingTool, the
    // first argument, not the id of the open session.
    EXPECT_EQ(logged(),
              std::vector<std::string>{"Load profile file error. Server return null. ISBN(978), Paper ID(p1), "
                                       "Session ID(DrawingTool), Data ID(drawing). | location: BytesLoader_Reader/"
                                       "BytesLoaderWeb | resource: http://127.0.0.1:1/api/loadPageBinaryData.php | "
                                       "reference code: 10054"});
}

TEST_F(UploadsFixture, ProfileSaveCompletesOnlyWhenTheServerTookIt) {
    // A refused save gives no event at all, so a caller that waits for completion hears nothing;
    // transport failures do announce an error.
    for (const auto& [reply, expected] : {std::pair{OK, 1u}, std::pair{FAILED, 0u}}) {
        transport->sent.clear();
        heard.clear();
        auto uploader = local->uploadBookMetadata("978", "<book isbn=\"978\"><pages/></book>", ".metadata");
        listen(*uploader);
        ASSERT_EQ(transport->sent.size(), 1u);
        EXPECT_EQ(field(transport->sent[0].request, "profile"), "<book isbn=\"978\"><pages/></book>");
        transport->sent[0].handlers.complete(reply);
        EXPECT_EQ(heard.size(), expected);
        EXPECT_FALSE(uploader->fileName());
    }
}

TEST_F(UploadsFixture, SessionEndsOnlyForUploadsOfTheOpenSession) {
    rt::ByteBuffer bytes("x");
    // Sent at once, so its body carries the first session's id, which the check below confirms
    // before the late reply is played.
    local->saveByteArrayAdv("DrawingTool", "978", "p1", "drawing", bytes);
    local->session().close();
    local->session().open("fedcba9876543210fedcba9876543210");
    local->saveByteArrayAdv("DrawingTool", "978", "p1", "drawing", bytes);
    ASSERT_EQ(transport->sent.size(), 2u);
    EXPECT_NE(transport->sent[0].request.body->find(SID), std::string::npos);
    transport->sent[0].handlers.complete(EXPIRED);  // a late reply of the old session
    EXPECT_EQ(teardowns, 0);
    // The same reply to the second request concerns the open session, so it ends that one, and the
    // handler runs exactly once.
    transport->sent[1].handlers.complete(EXPIRED);
    EXPECT_EQ(teardowns, 1);
    EXPECT_FALSE(local->session().isOpen());
}

} // namespace
