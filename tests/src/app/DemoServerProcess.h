#pragma once

// The demo content server for end-to-end tests: started on a free port with
// the sample site of the build, a copy of it with some files replaced or
// removed, or an empty site, and a data folder of its own; the paths are found from the test executable's folder (<build>/tests).
// DemoServerSuite shares one server among the tests of a suite.

#include "runtime/io/Files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace reader_test {

class DemoServerProcess {
public:
    enum class Site { Sample, Empty };
    struct Options {
        Site site = Site::Sample;
        // Added (id, password) before the server starts.
        std::vector<std::pair<std::string, std::string>> users;
        // Files of the sample site replaced (path below the site folder,
        // text): the server then serves a copy of the site.
        std::vector<std::pair<std::string, std::string>> replaced;
        // Files of the sample site left out of the copy (paths below the site folder).
        std::vector<std::string> removed;
        // A copy even with nothing replaced or removed, for tests that change it while it is served.
        bool copied = false;
    };

    static QString buildFolder() { return QCoreApplication::applicationDirPath() + "/.."; }
    static QString executable() { return buildFolder() + "/server/content-server"; }
    static QString site() { return buildFolder() + "/site"; }
    static bool available(Site site = Site::Sample) {
        return QFileInfo::exists(executable()) &&
               (site == Site::Empty || QFileInfo::exists(DemoServerProcess::site() + "/private/users"));
    }
    static const char* missing(Site site = Site::Sample) {
        return site == Site::Empty ? "content-server is not built" : "content-server or the site is not built";
    }

    DemoServerProcess() = default;
    explicit DemoServerProcess(Options options) : options_(std::move(options)) {}

    bool start() {
        root_ = *rt::Files::createTempFolder();
        QString served = site();
        if (options_.site == Site::Empty) {
            rt::Files::createFolder(root_ + "/site/public");
            rt::Files::createFolder(root_ + "/site/private");
            served = QString::fromStdString(root_ + "/site");
        } else if (servesCopy()) {
            std::error_code error;
            std::filesystem::copy(site().toStdString(), root_ + "/site", std::filesystem::copy_options::recursive,
                                  error);
            if (error) return false;
            for (const auto& [path, text] : options_.replaced)
                if (!(std::ofstream(root_ + "/site/" + path, std::ios::binary | std::ios::trunc) << text)) return false;
            for (const auto& path : options_.removed)
                if (!removeFromSite(path)) return false;
            served = QString::fromStdString(root_ + "/site");
        }
        for (const auto& [id, password] : options_.users)
            if (!run({"adduser", QString::fromStdString(id), "--data", data()}, password + "\n")) return false;
        process_.start(executable(), {"serve", "--site", served, "--data", data(), "--port", "0"});
        if (!process_.waitForStarted(5000)) return false;
        QElapsedTimer timer;
        timer.start();
        while (!process_.canReadLine() && timer.elapsed() < 15000) process_.waitForReadyRead(200);
        const std::string line = process_.readLine().trimmed().toStdString();
        const std::string prefix = "listening on ";
        if (line.rfind(prefix, 0) != 0) return false;
        siteRoot_ = line.substr(prefix.size());
        return true;
    }
    ~DemoServerProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000)) process_.kill();
            process_.waitForFinished(2000);
        }
        if (!root_.empty()) rt::Files::removeFolder(root_);
    }
    DemoServerProcess(const DemoServerProcess&) = delete;
    DemoServerProcess& operator=(const DemoServerProcess&) = delete;

    // "http://127.0.0.1:PORT/"
    const std::string& siteRoot() const { return siteRoot_; }

    // Takes a file out of the served copy of the site, also while it is served.
    bool removeFromSite(const std::string& path) const {
        std::error_code error;
        return servesCopy() && std::filesystem::remove(root_ + "/site/" + path, error);
    }

    // Ends every open session, as an expiry on the server does.
    bool expireSessions() { return run({"expire-sessions", "--data", data()}); }

private:
    // With the sample site the folder is the data folder itself; an empty
    // site or a copy lies next to its data.
    bool servesCopy() const {
        return options_.site == Site::Sample &&
               (options_.copied || !options_.replaced.empty() || !options_.removed.empty());
    }
    QString data() const {
        const bool ownSite = options_.site == Site::Empty || servesCopy();
        return QString::fromStdString(ownSite ? root_ + "/data" : root_);
    }
    bool run(const QStringList& arguments, const std::string& input = {}) const {
        QProcess tool;
        tool.start(executable(), arguments);
        if (!tool.waitForStarted(5000)) return false;
        tool.write(input.data(), static_cast<qint64>(input.size()));
        tool.closeWriteChannel();
        return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

    Options options_;
    std::string root_;
    std::string siteRoot_;
    QProcess process_;
};

// A fixture whose tests share one server, started before the suite's first
// test and stopped after its last. Suite may hide serverOptions().
template <class Suite>
class DemoServerSuite : public ::testing::Test {
protected:
    static DemoServerProcess::Options serverOptions() { return {}; }

    static void SetUpTestSuite() {
        const DemoServerProcess::Options options = Suite::serverOptions();
        if (!DemoServerProcess::available(options.site)) return;
        server_ = std::make_unique<DemoServerProcess>(options);
        if (!server_->start()) server_.reset();
    }
    static void TearDownTestSuite() { server_.reset(); }

    // Null when the server is not built or did not start.
    static DemoServerProcess* server() { return server_.get(); }

    // Skips the test when the server is not built, fails it when it did not
    // start; the caller returns on IsSkipped() or HasFatalFailure().
    static void requireServer() {
        const DemoServerProcess::Site site = Suite::serverOptions().site;
        if (!DemoServerProcess::available(site)) GTEST_SKIP() << DemoServerProcess::missing(site);
        ASSERT_NE(server_.get(), nullptr) << "content-server did not start";
    }

private:
    static inline std::unique_ptr<DemoServerProcess> server_;
};

} // namespace reader_test
