// Uploads, moves, byte loads and profile saves through the real transport
// against a server that takes each request and never answers: each ends in
// its error event at the transfer time limit, on the scheduler's clock.
#include "app/TabletLocal.h"
#include "app/_Logger.h"
#include "framework/events/BytesEvent.h"
#include "framework/platform/IBytesLoader.h"
#include "framework/platform/IUploader.h"
#include "runtime/core/Scheduler.h"
#include "runtime/io/ByteBuffer.h"
#include "runtime/io/Files.h"
#include "runtime/net/NetLoader.h"
#include "runtime/net/TransferLimits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string SID = "0123456789abcdef0123456789abcdef";

// Processes Qt's events until done() holds or 5 s of real time passed.
bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer wake;  // wakes the wait even when no event comes
    wake.start(5);
    while (!done() && elapsed.elapsed() < 5000) {
        rt::Scheduler::instance().processQtEvents();
        if (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return done();
}

struct TransferTimeLimit : ::testing::Test {
    QTcpServer quiet;
    std::string appFolder = *rt::Files::createTempFolder();
    std::shared_ptr<_Logger> log = std::make_shared<_Logger>();
    std::unique_ptr<TabletLocal> local;
    std::vector<std::string> heard;

    void SetUp() override {
        rt::Scheduler::instance().resetManual();
        ASSERT_TRUE(quiet.listen(QHostAddress::LocalHost, 0));
        TabletLocal::Options options;
        options.settings = ApiSettings::fromSiteRoot("http://127.0.0.1:" + std::to_string(quiet.serverPort()) + "/");
        options.appFolder = options.storageFolder = options.documentsFolder = appFolder;
        local = std::make_unique<TabletLocal>(options);  // the real transport
        local->context()->logger = [this] { return log; };
        local->session().open(SID);
    }
    void TearDown() override {
        local.reset();
        rt::Files::removeFolder(appFolder);
    }
    void listen(rt::EventDispatcher& source, const std::string& name) {
        for (const char* type : {IUploader::COMPLETE, IUploader::ERROR, BytesEvent::LOAD})
            source.addEventListener(type, {this, type},
                                    [this, name](rt::Event& e) { heard.push_back(name + " " + e.type()); });
    }
    // Takes every connection, reads what comes and keeps it open without a word.
    void takeConnections() {
        while (QTcpSocket* socket = quiet.nextPendingConnection()) {
            held.push_back(socket);
            received.emplace_back();
        }
        for (std::size_t i = 0; i < held.size(); ++i) received[i] += held[i]->readAll().toStdString();
    }
    // Requests that came whole, headers and body.
    int wholeRequests() {
        takeConnections();
        int whole = 0;
        for (const std::string& r : received) {
            const auto end = r.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            std::size_t length = 0;
            if (const auto at = r.find("Content-Length: "); at != std::string::npos && at < end)
                length = std::stoul(r.substr(at + 16));
            if (r.size() >= end + 4 + length) ++whole;
        }
        return whole;
    }
    std::vector<QTcpSocket*> held;
    std::vector<std::string> received;
};

TEST_F(TransferTimeLimit, EveryUploadByteLoadAndProfileSaveEndsInItsErrorEvent) {
    const std::int64_t limit = rt::TransferLimits::defaults().timeLimitMs;
    ASSERT_EQ(limit, 60'000);
    rt::ByteBuffer bytes("x");
    std::vector<std::pair<std::string, std::shared_ptr<rt::EventDispatcher>>> handles{
        {"upload", local->uploadFileByByteArray("resources", "978", "p1", "a", &bytes)},
        {"move", local->changeUploadedFileLocation("r", "978", "p1", "a", "r", "978", "p2", "a")},
        {"profile save", local->uploadBookMetadata("978", "<book isbn=\"978\"/>", ".metadata")},
        {"byte load", local->loadByteArrayAdv("DrawingTool", "978", "p1", "drawing")},
    };
    for (auto& [name, handle] : handles) listen(*handle, name);
    // Every request is at the server, bodies included; the client has had a
    // moment to hear that its bodies went out (which puts the limit off).
    ASSERT_TRUE(waitFor([&] { return wholeRequests() == 4; }));
    QElapsedTimer moment;
    moment.start();
    waitFor([&] { return moment.elapsed() >= 50; });
    EXPECT_EQ(rt::NetLoader::inFlight(), 4);

    rt::Scheduler::instance().advance(limit - 1);
    EXPECT_TRUE(heard.empty());
    rt::Scheduler::instance().advance(1);
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"byte load error", "move error", "profile save error", "upload error"}));
    EXPECT_EQ(rt::NetLoader::inFlight(), 0);
    for (const std::string& line : log->lines()) {
        EXPECT_NE(line.find("I/O error: timed out"), std::string::npos) << line;
        EXPECT_EQ(line.find(SID), std::string::npos) << line;
    }
}

} // namespace
