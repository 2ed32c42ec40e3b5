/*
 * Loads local files through NetLoader and checks which addresses reach the application folder,
 * which fail and which are refused. Each test gets a temporary tree with "app" inside it and a
 * secret file next to "app". The load() helper starts a request, makes sure nothing is announced
 * inside the call, waits for the end and returns the outcome with the data.
 */
#include "LoadRecorder.h"

#include "runtime/core/Scheduler.h"
#include "runtime/io/Files.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/NetLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using rt::Files;
using rt::NetLoader;
using rt::Request;

namespace {

// An application folder with "config/" in it, and a secret beside it.
class LocalLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Scheduler::instance().resetManual();
        ASSERT_TRUE(outer.isValid());
        app = outer.path().toStdString() + "/app";
        ASSERT_TRUE(Files::createFolder(app + "/config"));
        ASSERT_TRUE(Files::writeAll(app + "/config/config.xml", "<config/>"));
        ASSERT_TRUE(Files::writeAll(app + "/config/a b.xml", "<spaced/>"));
        ASSERT_TRUE(Files::writeAll(outer.path().toStdString() + "/secret.txt", "secret"));
        // The link's own path lies inside the folder and its target outside, so only a check that
        // follows links can refuse it.
        ASSERT_TRUE(QFile::link(outer.path() + "/secret.txt", QString::fromStdString(app + "/config/link.txt")));
        Files::setFolderOverride(Files::Folder::Application, app);
    }
    // The override is static state, so it has to be cleared or later tests would look in a deleted
    // folder.
    void TearDown() override { Files::setFolderOverride(Files::Folder::Application, std::nullopt); }

    // The outcome types and the loader's data.
    std::pair<std::vector<std::string>, std::string> load(const std::string& address,
                                                          Request::Method method = Request::Method::Get) {
        NetLoader loader;
        LoadRecorder rec(loader);
        loader.load(Request(address, method));
        // EXPECT is used because a fatal ASSERT returns without a value, which a function with a
        // result cannot do.
        EXPECT_TRUE(rec.events.empty()) << "answered inside load()";
        EXPECT_TRUE(waitFor([&] { return rec.finished(); }));
        return {rec.outcome(), loader.data()};
    }

    QTemporaryDir outer;
    std::string app;
};

TEST_F(LocalLoadTest, FilesOfTheApplicationFolderLoadAsynchronously) {
    const std::vector<std::string> complete = {"complete"};
    struct Case {
        std::string address;
        std::string expected;
    } cases[] = {
        {"config/config.xml", "<config/>"},
        {"config\\config.xml", "<config/>"},
        {"./config/../config/config.xml", "<config/>"},
        {"config/a b.xml", "<spaced/>"},
        {app + "/config/config.xml", "<config/>"},
        {"file://" + app + "/config/config.xml", "<config/>"},
        {"file://" + app + "/config/a%20b.xml", "<spaced/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        auto [outcome, data] = load(c.address);
        EXPECT_EQ(outcome, complete);
        EXPECT_EQ(data, c.expected);
    }
}

// A POST to a local address reads the file like a GET does and leaves its content as it was.
TEST_F(LocalLoadTest, LocalLoadsAreReadOnly) {
    auto [outcome, data] = load("config/config.xml", Request::Method::Post);
    EXPECT_EQ(outcome, std::vector<std::string>{"complete"});
    EXPECT_EQ(Files::readAll(app + "/config/config.xml"), "<config/>");
}

TEST_F(LocalLoadTest, MissingFilesAndFoldersAreIoErrors) {
    // The second address exists but is a folder. It lies inside the application folder, so it is
    // an I/O error and not a security error.
    for (const char* address : {"config/missing.xml", "config"}) {
        SCOPED_TRACE(address);
        NetLoader loader;
        LoadRecorder rec(loader);
        loader.load(Request(address));
        ASSERT_TRUE(waitFor([&] { return rec.finished(); }));
        EXPECT_EQ(rec.outcome(), std::vector<std::string>{"ioError"});
        const auto* e = rec.last("ioError")->as<rt::ErrorEvent>();
        EXPECT_EQ(e->text.find(app), std::string::npos) << "the text must not name the path";
        // Stricter than the check above: both addresses contain "config", so even the relative
        // name would be noticed.
        EXPECT_EQ(e->text.find("config"), std::string::npos);
    }
}

TEST_F(LocalLoadTest, PathsOutsideTheApplicationFolderAreSecurityErrors) {
    const std::string outside = outer.path().toStdString() + "/secret.txt";
    // Covers climbing with either kind of slash, absolute paths, file URLs, a URL that names
    // another host, and the link.
    for (const std::string& address :
         {std::string("../secret.txt"), std::string("config/../../secret.txt"), std::string("..\\secret.txt"), outside,
          "file://" + outside, std::string("file:///etc/passwd"), std::string("/etc/passwd"),
          std::string("file://otherhost/share/x"), std::string("config/link.txt")}) {
        SCOPED_TRACE(address);
        auto [outcome, data] = load(address);
        EXPECT_EQ(outcome, std::vector<std::string>{"securityError"});
        // The secret must not be left in the loader's data alongside the error.
        EXPECT_TRUE(data.empty());
    }
}

} // namespace
