// Signing in as a user does, against the demo content server and against
// tiny servers that answer what the demo one never does.
#include "DemoServerProcess.h"
#include "ReaderTestSupport.h"

#include "app/LoadingBar.h"
#include "app/NetApiTransport.h"
#include "net/LoadingAnime.h"
#include "net/UPreloader.h"
#include "runtime/net/TransferLimits.h"

#include <QImage>
#include <QProcess>
#include <QTcpServer>

#include <httplib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <thread>

namespace {

using reader_test::DemoServerProcess;
using reader_test::DemoServerSuite;
using reader_test::Program;

const std::string DEMO_USER = "demo";
const std::string DEMO_PASSWORD = "demo-reader";
// The space and the ampersand are characters that escaping would change, so
// expectPlainFailurePrompt searches the prompt for the first word only, which reads the same
// escaped or not.
const std::string SECRET = "s3cret pass&word";

// Counts what goes out through the real transport.
struct CountingTransport : ApiTransport {
    NetApiTransport inner;
    int sent = 0;
    // Counts before handing on, so a request that later fails is counted too. E2ESignIn::send goes
    // straight to inner and therefore leaves the count alone.
    void send(const rt::Request& request, Reply reply, Handlers handlers) override {
        ++sent;
        inner.send(request, reply, std::move(handlers));
    }
};

// Answers every request with one fixed reply.
class TinyServer {
public:
    TinyServer(int status, std::string body) {
        // The status and body are captured by value because the handler runs on the server's
        // thread after the constructor's parameters are gone.
        server_.Get(".*", [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "text/xml");
        });
        // One request per connection, so stopping never waits out a keep-alive.
        server_.set_keep_alive_max_count(1);
        // Binding happens here, before the thread starts, so port_ is final when the constructor
        // returns and siteRoot() can be used at once. Only the accepting loop runs on the other
        // thread.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~TinyServer() {
        // The stop has to come first: it makes the listening loop return, and without it the join
        // would wait forever. The join in turn is needed because destroying a joinable std::thread
        // ends the process.
        server_.stop();
        thread_.join();
    }
    std::string siteRoot() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// An address where nothing listens.
std::string refusedSiteRoot() {
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The number has to be read before close(), since a
    // QTcpServer that is not listening reports port 0.
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

// Each test gets its own fixture, so the transport's count starts at 0 and program stays null
// until start() or startDemo() builds it. A test then calls submit() and waits with answered(), or
// uses signIn() for both plus the check that start-up followed.
class E2ESignIn : public DemoServerSuite<E2ESignIn> {
protected:
    rt::TestDriver driver{1024, 768};
    std::shared_ptr<CountingTransport> transport = std::make_shared<CountingTransport>();
    std::unique_ptr<Program> program;

    void TearDown() override { program.reset(); }

    void startDemo() {
        requireServer();
        // A skip or fatal failure inside requireServer() returns only from that function, so it is
        // checked again here before the server's address is used.
        if (IsSkipped() || HasFatalFailure()) return;
        start(server()->siteRoot());
    }
    void start(const std::string& siteRoot) { program = std::make_unique<Program>(driver, siteRoot, transport); }

    void submit(const std::string& id, const std::string& password) {
        program->fill(id, password);
        program->clickLogin();
    }
    // Until the sign-in in flight has its answer.
    bool answered() {
        // True says only that the sign-in is over, not that it succeeded: a rejected password and
        // a failed transfer end here as well. Callers check the outcome themselves.
        return driver.waitUntil([&] { return !program->entry->signingIn(); }, 15000);
    }
    void signIn() {
        // Compared with the count beforehand rather than with a fixed number, so a second sign-in
        // within one test can use the same helper.
        const int calls = program->startUps;
        submit(DEMO_USER, DEMO_PASSWORD);
        ASSERT_TRUE(answered());
        ASSERT_EQ(program->startUps, calls + 1) << program->prompt();
    }
    // A checked request of the open session, as the services send them.
    std::string send(const ApiRequest& request) {
        std::string reply;
        bool done = false;
        ApiTransport::Handlers handlers;
        handlers.complete = [&](const std::string& r) { reply = r, done = true; };
        // A failed transfer also ends the wait, and the caller then gets an empty reply.
        handlers.failed = [&](const std::string&, bool) { done = true; };
        transport->inner.send(request, ApiTransport::Reply::Text, std::move(handlers));
        EXPECT_TRUE(driver.waitUntil([&] { return done; }, 15000));
        return reply;
    }

    void expectPlainFailurePrompt(const std::string& siteRoot, const std::string& description);

};

TEST_F(E2ESignIn, SignsInAndShowsTheProgressDisplay) {
    startDemo();
    signIn();
    _Reader& entry = *program->entry;
    ASSERT_TRUE(entry.sessionID().has_value());
    // The session id is expected to be exactly 32 lowercase hexadecimal digits.
    EXPECT_TRUE(std::regex_match(*entry.sessionID(), std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(program->formsOnStage(), 0);
    EXPECT_EQ(entry.branding()->parent(), nullptr);
    ASSERT_NE(entry.anime(), nullptr);
    EXPECT_EQ(entry.anime()->parent(), &entry);
    EXPECT_EQ(entry.anime()->bar()->x(), (1024 - entry.anime()->bar()->width()) / 2);
    EXPECT_EQ(preloader->anime(), entry.anime());
    EXPECT_EQ(program->prompt(), "");

    driver.runRenderPass(true);
    const QImage image = driver.render();
    // The picture is written to disk only when the environment variable names a folder; the pixel
    // check below runs either way.
    if (const char* dir = std::getenv("READER_RENDER_DIR")) image.save(QString(dir) + "/progress-display.png");
    // The point is 14 pixels below the middle of the 1024 by 768 stage. The mask drops the alpha
    // byte, leaving red, green and blue to compare.
    EXPECT_EQ(image.pixel(512, 384 + 14) & 0xFFFFFF, 0xDCE0ECu);  // the empty track at the centre
}

TEST_F(E2ESignIn, AWrongPasswordShowsTheServersMessage) {
    startDemo();
    const int calls = program->startUps;
    submit(DEMO_USER, "not the password");
    ASSERT_TRUE(answered());
    EXPECT_EQ(program->startUps, calls);
    EXPECT_TRUE(program->form().enabled());
    const std::string warning = program->form().txtMsg()->text();
    EXPECT_FALSE(warning.empty());
    // The server's wording is taken from the form, so the test fixes the error number and the
    // agreement of form and prompt, not the text itself.
    EXPECT_EQ(program->prompt(), "Server Error 20001. " + warning);
    EXPECT_FALSE(program->entry->sessionID().has_value());
}

TEST_F(E2ESignIn, ABlankIdSendsNothing) {
    startDemo();
    submit("  ", DEMO_PASSWORD);
    EXPECT_EQ(transport->sent, 0);
    EXPECT_EQ(program->form().txtMsg()->text(), "Please enter login and password.");
    EXPECT_TRUE(program->form().enabled());
}

// A failed transfer is prompted by its kind alone: nothing of the address,
// the script or the password.
void E2ESignIn::expectPlainFailurePrompt(const std::string& siteRoot, const std::string& description) {
    start(siteRoot);
    submit(DEMO_USER, SECRET);
    ASSERT_TRUE(answered());
    const std::string prompt = program->prompt();
    // Equality already excludes any extra text; the searches after it show which piece leaked when
    // it does not hold.
    EXPECT_EQ(prompt, "init error," + description);
    EXPECT_EQ(prompt.find("s3cret"), std::string::npos);
    EXPECT_EQ(prompt.find("init.php"), std::string::npos);
    EXPECT_EQ(prompt.find("127.0.0.1"), std::string::npos);
    EXPECT_TRUE(program->form().enabled());
    EXPECT_FALSE(program->entry->sessionID().has_value());
}

TEST_F(E2ESignIn, AServerErrorPromptsNeitherThePasswordNorTheScript) {
    // The reply's body itself carries the script name and the password, so a prompt that quoted
    // the body would fail the checks.
    TinyServer tiny(500, "<html>init.php failed for " + SECRET + "</html>");
    expectPlainFailurePrompt(tiny.siteRoot(), "I/O error: HTTP status 500");
}

TEST_F(E2ESignIn, ARefusedPortPromptsNeitherThePasswordNorTheScript) {
    expectPlainFailurePrompt(refusedSiteRoot(), "I/O error: connection refused");
}

TEST_F(E2ESignIn, ASignInReplyThatNeverComesGivesTheFormBackWithTheErrorAtTheTimeLimit) {
    // Takes the connection and never says a word.
    QTcpServer quiet;
    ASSERT_TRUE(quiet.listen(QHostAddress::LocalHost, 0));
    start("http://127.0.0.1:" + std::to_string(quiet.serverPort()) + "/");
    submit(DEMO_USER, SECRET);
    // The connection must have arrived before the clock is moved, so that the time limit is tested
    // on a request already under way.
    ASSERT_TRUE(driver.waitUntil([&] { return quiet.hasPendingConnections(); }));
    const std::int64_t limit = rt::TransferLimits::defaults().timeLimitMs;
    // Stops one millisecond short of the limit, where the form must still be locked; the single
    // millisecond after it must end the sign-in. Together they pin the limit exactly, not just
    // roughly.
    driver.advance(limit - 1);
    EXPECT_TRUE(program->entry->signingIn());
    EXPECT_FALSE(program->form().enabled());
    driver.advance(1);
    EXPECT_FALSE(program->entry->signingIn());
    EXPECT_TRUE(program->form().enabled());
    EXPECT_EQ(program->prompt(), "init error,I/O error: timed out");
    EXPECT_FALSE(program->entry->sessionID().has_value());
    // The form takes the next try.
    submit(DEMO_USER, SECRET);
    EXPECT_TRUE(program->entry->signingIn());
}

TEST_F(E2ESignIn, ASignInReplyWithoutASessionKeepsTheForm) {
    TinyServer tiny(200, "<result><success>1</success></result>");
    start(tiny.siteRoot());
    const int calls = program->startUps;
    submit(DEMO_USER, DEMO_PASSWORD);
    ASSERT_TRUE(answered());
    EXPECT_EQ(program->prompt(), "Login error. Server return null session.");
    EXPECT_EQ(program->startUps, calls);
    EXPECT_EQ(program->formsOnStage(), 1);
    EXPECT_TRUE(program->form().enabled());
    // No preloader means the reply was turned down before the progress display was set up,
    // although it reported success.
    EXPECT_EQ(preloader, nullptr);
    EXPECT_FALSE(program->entry->sessionID().has_value());
}

TEST_F(E2ESignIn, AnExpiredSessionEndsOnceAndBringsBackTheForm) {
    startDemo();
    signIn();
    // Both requests are made while the session is open, so both carry the same session and both
    // are refused after it expires.
    const ApiRequest first = program->entry->getLoadProfileRequest("9780000000001", ".metadata");
    const ApiRequest second = program->entry->getLoadProfileRequest("9780000000002", ".metadata");
    ASSERT_TRUE(server()->expireSessions());

    const std::string reply = send(first);
    EXPECT_NE(reply.find("10009"), std::string::npos) << reply;
    // Handing the refused reply to parseResult is what ends the session here: the id goes, the
    // form returns and the progress display is dropped.
    EXPECT_FALSE(local->parseResult(reply, first.session));
    EXPECT_FALSE(program->entry->sessionID().has_value());
    EXPECT_EQ(program->formsOnStage(), 1);
    EXPECT_EQ(program->form().loginID(), "");
    EXPECT_EQ(program->entry->branding()->parent(), &driver.stage());
    EXPECT_EQ(program->entry->anime(), nullptr);

    // The second refusal belongs to a session already ended, so it must not put another form on
    // the stage.
    EXPECT_FALSE(local->parseResult(send(second), second.session));
    EXPECT_EQ(program->formsOnStage(), 1);
}

TEST_F(E2ESignIn, ALateReplyOfTheOldSessionAfterANewSignInChangesNothing) {
    startDemo();
    signIn();
    const ApiRequest old = program->entry->getLoadProfileRequest("9780000000001", ".metadata");
    const std::string oldID = *program->entry->sessionID();
    ASSERT_TRUE(server()->expireSessions());
    // Ended directly instead of through a refused reply, which keeps the old request unsent until
    // the next session is open.
    program->entry->endSession();
    ASSERT_EQ(program->formsOnStage(), 1);

    signIn();
    const std::string newID = *program->entry->sessionID();
    EXPECT_NE(newID, oldID);
    // The reply is parsed together with the session its request was made for. That session is no
    // longer the current one, so the refusal must not end the new session.
    EXPECT_FALSE(local->parseResult(send(old), old.session));
    EXPECT_EQ(program->entry->sessionID(), newID);
    EXPECT_EQ(program->formsOnStage(), 0);
    EXPECT_NE(program->entry->anime(), nullptr);
    // The new session's own requests still pass.
    const ApiRequest fresh = program->entry->getLoadProfileRequest("9780000000001", ".metadata");
    EXPECT_TRUE(local->parseResult(send(fresh), fresh.session));
}

// The executable, started from another folder, finds what lies beside it.
TEST(E2EExecutable, RunsFromAnotherDirectory) {
    const QString executable = DemoServerProcess::buildFolder() + "/bin/reader";
    if (!QFileInfo::exists(executable)) GTEST_SKIP() << "the reader is not built";
    ASSERT_TRUE(QFileInfo::exists(DemoServerProcess::buildFolder() + "/bin/config/messages.xml"));
    const std::string elsewhere = *rt::Files::createTempFolder();
    QProcess reader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform lets the program run on a machine without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    reader.setProcessEnvironment(env);
    reader.setWorkingDirectory(QString::fromStdString(elsewhere));
    reader.start(executable, {"--site-root", QString::fromStdString(refusedSiteRoot())});
    ASSERT_TRUE(reader.waitForStarted(5000));
    // False is the good result: the program is still running after 1.5 seconds. Had it quit early,
    // its error output would be printed.
    EXPECT_FALSE(reader.waitForFinished(1500)) << reader.readAllStandardError().toStdString();
    reader.terminate();
    // Waits for the process to end before its working folder is removed.
    reader.waitForFinished(5000);
    rt::Files::removeFolder(elsewhere);
}

} // namespace
