// The whole start-up against the demo content server: from sign-in to the
// end of the progress display, the session's end and a second sign-in.
#include "CoreTestSite.h"
#include "DemoServerProcess.h"

#include "app/_Bookshelf.h"
#include "app/_Config.h"
#include "app/_LanguageManager.h"
#include "app/_MessageManager.h"
#include "app/_ProfileManager.h"
#include "app/_PublishVariables.h"
#include "app/_StandardMenu.h"
#include "app/commander.h"
#include "display/Housebar.h"
#include "runtime/text/TextField.h"
#include "framework/net/XMLLoader.h"
#include "runtime/net/NetLoader.h"
#include "theme/ThemeManager.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using core_test::StartUp;
using core_test::TestSite;
using reader_test::DemoServerSuite;

const std::string DEMO_USER = "demo";
const std::string DEMO_PASSWORD = "demo-reader";
constexpr std::int64_t LIMIT_MS = 5000;
// The sample theme's stage background.
constexpr QRgb BACKGROUND = 0xFFDCE3EA;

// Which services still hold their documents, and whether the layers are up.
std::string services() {
    auto flag = [](bool on) { return on ? "1" : "0"; };
    return std::string("ground=") + flag(ground::inited()) + " messages=" + flag(messageManager->hasContent()) +
           " publish=" + flag(!publishVariables->xml().isNull()) + " language=" + flag(languageManager->inited()) +
           " extension=" + flag(!extensionManager->xml().isNull()) + " themes=" + flag(!themeManager->xml().isNull()) +
           " config=" + flag(!config->xml().isNull());
}

// Stands in a registry variable for the service it wraps and notes, when
// finalised, which of the others had been finalised already. Base is the
// variable's type; the stand-in is one of its kind, made empty.
template <class Base> struct Recorder : Base {
    template <class... A>
    Recorder(std::string name, std::shared_ptr<Base> inner, std::vector<std::string>& trace, A&&... empty)
        : Base(std::forward<A>(empty)...), name(std::move(name)), inner(std::move(inner)), trace(trace) {}
    void finalize() override {
        trace.push_back(name + " " + services());
        inner->finalize();
    }
    std::string name;
    std::shared_ptr<Base> inner;
    std::vector<std::string>& trace;
};

template <class Base, class... A>
void record(std::shared_ptr<Base>& variable, const char* name, std::vector<std::string>& trace, A&&... empty) {
    variable = std::make_shared<Recorder<Base>>(name, variable, trace, std::forward<A>(empty)...);
}

std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

class E2EStartUp : public DemoServerSuite<E2EStartUp> {
protected:
    void SetUp() override { requireServer(); }

    // Signs in and runs the chain to the reading screen.
    static void startUp(StartUp& s) {
        s.signIn(DEMO_USER, DEMO_PASSWORD);
        ASSERT_TRUE(s.waitFor([&] { return s.chainLoaded(); }, 30000)) << ::testing::PrintToString(s.logLines());
        ASSERT_TRUE(s.runToReader());
        ASSERT_TRUE(flow->running());
    }

    // A request the reply check judges, as the services send them.
    static void sendChecked(StartUp& s, const ApiRequest& request) {
        bool done = false;
        ApiTransport::Handlers handlers;
        handlers.complete = [&](const std::string& reply) {
            s.entry().parseResult(reply, request.session);
            done = true;
        };
        handlers.failed = [&](const std::string&, bool) { done = true; };
        s.entry().context()->transport->send(request, ApiTransport::Reply::Text, std::move(handlers));
        ASSERT_TRUE(s.waitFor([&] { return done; }, 15000));
    }

};

const std::vector<std::string> CHAIN = sorted(
    {"initializing message manager...", "message manager inited.", "initializing config...", "config inited.",
     "initializing variables...", "variables inited.", "initializing language manager...", "language manager inited.",
     "initializing theme manager...", "theme manager inited.", "initializing extension manager...",
     "extension manager inited.", "loading bookshelf...", "bookshelf loaded.", "initializing profile manager...",
     "profile manager inited."});

TEST_F(E2EStartUp, SignInRunsToTheEndAndTheFlowShowsTheBookshelfBelowTheTitleBar) {
    StartUp s(server()->siteRoot(), LIMIT_MS);
    s.signIn(DEMO_USER, DEMO_PASSWORD);
    ASSERT_TRUE(s.waitFor([&] { return s.chainLoaded(); }, 30000)) << ::testing::PrintToString(s.logLines());
    // The full bar stays above the first screen for a while.
    ASSERT_TRUE(s.runToCompletion());
    ASSERT_NE(s.entry().anime(), nullptr);
    s.driver.savePng("/tmp/e2e-startup-end.png");
    s.driver.advance(600);
    EXPECT_TRUE(flow->running());
    EXPECT_EQ(sorted(s.chainLines()), CHAIN);
    // The definition and each of its books.
    const auto listed = bookshelf->src().root().child("books").children("book");
    EXPECT_EQ(preloader->part("bookshelf")->progressLoaded(), static_cast<double>(listed.size() + 1));
    EXPECT_EQ(bookshelf->booksCount(), static_cast<int>(listed.size()));
    EXPECT_EQ(s.entry().anime(), nullptr);
    EXPECT_EQ(s.program->prompt(), "");

    // The intro has played its frame; the bookshelf lies over the theme's
    // background, below the branded title bar that names it.
    EXPECT_EQ(flow->currentStep().name(), "bookshelf");
    ASSERT_TRUE(bookmenu);
    EXPECT_TRUE(ground::contains(bookmenu));
    EXPECT_TRUE(bookmenu->enabled());
    EXPECT_EQ(reader->housebar()->titleField()->text(), "My Bookshelf");
    EXPECT_DOUBLE_EQ(bookmenu->brandingHeight(), 74);
    const QImage image = s.driver.render();
    s.driver.savePng("/tmp/e2e-startup.png");
    EXPECT_EQ(image.pixel(400, 5), 0xFF2F4A63u);
    EXPECT_NE(image.pixel(512, 384), BACKGROUND);
}

TEST_F(E2EStartUp, TheServersEndOfTheSessionTearsDownAndASecondSignInStartsAgain) {
    StartUp s(server()->siteRoot(), LIMIT_MS);
    startUp(s);
    auto firstExtensions = extensionManager;
    auto firstReader = reader;

    std::vector<std::string> trace;
    record(reader, "reader", trace);
    record(flow, "flow", trace);
    record(bookshelf, "bookshelf", trace);
    record(profileManager, "profileManager", trace, nullptr, std::weak_ptr<_Bookshelf>());
    ASSERT_TRUE(server()->expireSessions());
    sendChecked(s, s.entry().getLoadProfileRequest("9789990100013", ".metadata"));

    EXPECT_FALSE(s.entry().sessionID());
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "reader ground=1 messages=1 publish=1 language=1 extension=1 themes=1 config=1",
                         "flow ground=1 messages=1 publish=1 language=1 extension=1 themes=1 config=1",
                         "bookshelf ground=0 messages=1 publish=1 language=1 extension=1 themes=1 config=1",
                         "profileManager ground=0 messages=0 publish=0 language=0 extension=0 themes=0 config=1"}));
    EXPECT_EQ(services(), "ground=0 messages=0 publish=0 language=0 extension=0 themes=0 config=0");
    EXPECT_TRUE(commander::registrations().empty());
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());
    EXPECT_EQ(s.program->formsOnStage(), 1);

    auto firstLog = logger;
    startUp(s);
    // A new log, holding this session's chain once.
    EXPECT_NE(logger, firstLog);
    EXPECT_EQ(sorted(s.chainLines()), CHAIN);
    EXPECT_EQ(extensionManager, firstExtensions);
    EXPECT_NE(reader, firstReader);
}

TEST_F(E2EStartUp, AReplyOfAnEndedSessionCountsNothing) {
    TestSite relay(server()->siteRoot());
    relay.holdNext("publish");
    StartUp s(relay.siteRoot(), LIMIT_MS);
    s.signIn(DEMO_USER, DEMO_PASSWORD);
    ASSERT_TRUE(s.waitFor([&] { return relay.waiting("publish") == 1; }, 20000));
    // As a lost network ends it: the server still takes the old session.
    s.entry().endSession();
    EXPECT_EQ(s.program->formsOnStage(), 1);
    EXPECT_EQ(s.entry().anime(), nullptr);

    startUp(s);
    const auto lines = s.chainLines();
    EXPECT_EQ(sorted(lines), CHAIN);
    relay.release("publish");
    ASSERT_TRUE(s.waitFor([&] { return relay.answered("publish") == 2 && rt::NetLoader::inFlight() == 0; }));
    EXPECT_EQ(s.chainLines(), lines);
    EXPECT_EQ(s.xmls(), Core::XMLS_STEPS);
    EXPECT_TRUE(s.entry().sessionID());
    EXPECT_EQ(s.program->prompt(), "");
    EXPECT_EQ(relay.requests("language"), 1);
    EXPECT_EQ(relay.requests("extension"), 1);
}

} // namespace
