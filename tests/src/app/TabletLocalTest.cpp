/*
 * Checks what the tablet platform answers to the program: its fixed values, launch parameters,
 * prompts, exit, opening of addresses and local files. Each test gets a platform over three
 * subfolders of a temporary folder, with log and prompts caught through callbacks on its context.
 * Relative names are looked up in the application folder by the copy and delete calls, while saved
 * data goes to the documents folder. The browser opener and the application object are shared by
 * the whole process, so tests that change them have to put them back.
 */
#include "app/TabletLocal.h"
#include "../LogRecords.h"

#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "framework/platform/IFileBrowser.h"
#include "runtime/app/Application.h"
#include "runtime/io/Files.h"
#include "runtime/net/SystemBrowser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TabletLocalFixture : ::testing::Test {
    std::string folder = *rt::Files::createTempFolder();
    std::shared_ptr<_Logger> log = std::make_shared<_Logger>();
    std::vector<std::string> prompts;
    std::unique_ptr<TabletLocal> local;

    void SetUp() override { make(true); }
    void TearDown() override {
        // The opener is shared by the process and may hold references to a finished test's
        // variables, so it is cleared after each test.
        rt::SystemBrowser::setOpener({});
        rt::Files::removeFolder(folder);
    }
    // Replaces the platform by a new one with a new context. Callbacks that a test had set on the
    // old context are gone and have to be set again.
    void make(bool ready, const std::string& launchLine = "") {
        TabletLocal::Options o;
        o.settings = ApiSettings::fromSiteRoot("http://127.0.0.1:8750/");
        o.launchLine = launchLine;
        o.appFolder = folder + "/app";
        o.storageFolder = folder + "/storage";
        o.documentsFolder = folder + "/documents";
        o.platformReady = ready;
        local = std::make_unique<TabletLocal>(o);
        local->context()->logger = [this] { return log; };
        local->context()->prompt = [this](const std::string& text) { prompts.push_back(text); };
        for (const char* f : {"/app", "/storage", "/documents"}) rt::Files::createFolder(folder + f);
    }
    std::vector<std::string> logged() const {
        return log_records::records(log->lines());
    }
};

TEST_F(TabletLocalFixture, AnswersAsTheTablet) {
    EXPECT_EQ(local->serverRoot(), "http://127.0.0.1:8750/");
    EXPECT_EQ(local->appPath(), "");
    EXPECT_TRUE(local->arePlatformReady());
    EXPECT_EQ(local->platform(), "android application");
    EXPECT_EQ(local->platformCode(), 32);
    EXPECT_FALSE(local->offline());
    EXPECT_EQ(local->version(), "3.0.2");
    EXPECT_EQ(local->workingDirectory(), folder + "/storage/velmorarydex");
    EXPECT_FALSE(local->getParam(0));
    EXPECT_FALSE(local->getParam(1));
    // The name comes back as it went in, backslash included.
    EXPECT_EQ(local->getExecutable("a\\b.exe"), "a\\b.exe");
    EXPECT_EQ(local->removeResource("resources", "978", "p1", "a.png"), nullptr);
    EXPECT_EQ(local->exportProfile("978"), nullptr);
    EXPECT_EQ(local->importProfile("x.zip"), nullptr);
    // Each call gives a browser of its own, so two callers don't share one.
    EXPECT_NE(local->createFileBrowser(), local->createFileBrowser());
    // The tablet's launch line is empty: one empty token at position 0.
    XmlDocument status = local->getInitStatus();
    ASSERT_EQ(status.root().children().size(), 1u);
    EXPECT_EQ(status.root().children()[0].name(), "0");
    EXPECT_TRUE(log->lines().empty());
}

// The line is split at the spaces, and each name=value pair becomes an element: "isbn=978" turns
// into isbn with the text 978. getParam still gives nothing.
TEST_F(TabletLocalFixture, LaunchLineFromTheSettings) {
    make(true, "isbn=978 defaultOpenPage=5");
    XmlDocument status = local->getInitStatus();
    EXPECT_EQ(status.root().child("isbn").text(), "978");
    EXPECT_EQ(status.root().child("defaultOpenPage").text(), "5");
    EXPECT_FALSE(local->getParam(0));
}

// The values are joined by commas without spaces. A null gives an empty text, hence the two commas
// in a row after "true", and an empty list still shows a prompt.
TEST_F(TabletLocalFixture, PromptJoinsTheValuesTexts) {
    local->prompt({"Upload failed", 12, 0.5, true, nullptr, "end"});
    local->prompt({});
    EXPECT_EQ(prompts, (std::vector<std::string>{"Upload failed,12,0.5,true,,end", ""}));
}

TEST_F(TabletLocalFixture, HostOperationsWarnWhileThePlatformIsNotReady) {
    auto messages = std::make_shared<_MessageManager>(log);
    messages->loadText("<messages><message code=\"10041\"><message>Host interface is not available."
                       "</message></message></messages>");
    local->context()->messageManager = [&] { return messages; };
    make(false);
    // make(false) has built a new context, so the message texts have to be supplied again.
    local->context()->messageManager = [&] { return messages; };
    local->exitProgram();
    EXPECT_EQ(local->exportProfile("978"), nullptr);
    EXPECT_EQ(local->importProfile("p"), nullptr);
    // exitProgram has only logged its warning; the application was not asked to quit.
    EXPECT_FALSE(rt::Application::instance().quitRequested());
    // Each refused call logs one line under the same code, in call order. Only the export names
    // its resource, the book number it was given.
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            "Host interface is not available. | location: _Reader/exitProgram | reference code: 10041",
                            "Host interface is not available. | location: _Reader/exportProfile | resource: 978 | "
                            "reference code: 10041",
                            "Host interface is not available. | location: _Reader/importProfile | reference code: "
                            "10041"}));
}

TEST_F(TabletLocalFixture, ExitProgramQuitsWhenReady) {
    int left = 0;
    rt::Application::instance().setLeaveHandler([&] { ++left; });
    local->exitProgram();
    EXPECT_TRUE(rt::Application::instance().quitRequested());
    // The application object outlives the test, so a quit request left standing would fail the
    // test that expects none. The handler refers to a local variable and has to go as well.
    rt::Application::instance().reset();
    rt::Application::instance().setLeaveHandler({});
}

// The scheme decides, in upper or lower case: http, https and mailto are passed on unchanged. The
// other five, among them plain paths without a scheme, are not opened and leave one log line each.
TEST_F(TabletLocalFixture, OpensOnlyWebAndMailAddresses) {
    std::vector<std::string> opened;
    rt::SystemBrowser::setOpener([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    for (const char* address : {"http://example.test/help", "HTTPS://example.test/", "mailto:help@example.test",
                                "file:///etc/passwd", "javascript:alert(1)", "ftp://example.test/",
                                "config/messages.xml", "/usr/bin/xterm", "http://x/?sessionID=secret"})
        local->openURL(address);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.test/help", "HTTPS://example.test/",
                                                "mailto:help@example.test", "http://x/?sessionID=secret"}));
    EXPECT_EQ(log->lines().size(), 5u);
    // The address with the session ID is opened in full, but its value may not turn up in the log.
    for (const std::string& line : log->lines()) EXPECT_EQ(line.find("secret"), std::string::npos);
}

TEST_F(TabletLocalFixture, LocalFilesInTheApplicationAndDocumentsFolders) {
    const std::string app = folder + "/app/";
    rt::Files::writeAll(app + "a.txt", "A");
    rt::Files::writeAll(app + "a(1).txt", "A1");
    rt::Files::writeAll(app + "noext", "N");

    EXPECT_TRUE(local->fileExists("a.txt"));
    EXPECT_TRUE(local->fileExists(app + "a.txt"));
    EXPECT_TRUE(local->fileExists("file://" + app + "a.txt"));
    EXPECT_FALSE(local->fileExists("b.txt"));
    EXPECT_FALSE(local->fileExists("http://127.0.0.1:8750/a.txt"));

    EXPECT_EQ(local->getUniqueFileName("", "b.txt"), "b.txt");
    // a.txt and a(1).txt are both taken, so the count goes on to 2. The number stands before the
    // extension, or at the end of a name that has none.
    EXPECT_EQ(local->getUniqueFileName("", "a.txt"), "a(2).txt");
    EXPECT_EQ(local->getUniqueFileName(app, "noext"), "noext(1)");

    rt::Files::createFolder(app + "sub");
    // A backslash works as a folder separator here, so the copy lands in sub/c.txt.
    local->copyFile("a.txt", "sub\\c.txt");
    EXPECT_EQ(rt::Files::readAll(app + "sub/c.txt"), "A");
    local->copyFile("a(1).txt", "sub/c.txt");  // replaces
    EXPECT_EQ(rt::Files::readAll(app + "sub/c.txt"), "A1");
    local->copyFile("missing.txt", "d.txt");  // nothing there: nothing copied, nothing logged
    EXPECT_FALSE(rt::Files::exists(app + "d.txt"));
    EXPECT_TRUE(log->lines().empty());

    // A false result doesn't mean failure: the next line shows that the file is gone.
    EXPECT_FALSE(local->deleteFile("a.txt"));
    EXPECT_FALSE(rt::Files::exists(app + "a.txt"));

    // The missing folder "saved" is made on the way. The length is given because the data starts
    // with a zero byte, which would otherwise end the string at once.
    local->saveByteArray("saved\\x.bin", rt::ByteBuffer(std::string("\0\1", 2)));
    EXPECT_EQ(rt::Files::readAll(folder + "/documents/saved/x.bin"), std::string("\0\1", 2));
    ASSERT_TRUE(local->readFile("saved/x.bin"));
    EXPECT_EQ(local->readFile("saved/x.bin")->bytes(), std::string("\0\1", 2));
    // A missing file gives an empty result, which differs from a file without content.
    EXPECT_FALSE(local->readFile("none.bin"));

    // As with deleteFile, the result is false although the folder was made.
    EXPECT_FALSE(local->makeFolder(local->workingDirectory()));
    EXPECT_TRUE(rt::Files::isFolder(local->workingDirectory()));
    EXPECT_FALSE(local->makeFolder(""));
}

} // namespace
