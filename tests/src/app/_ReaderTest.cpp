// The entry object with a scripted transport: the login form, the sign-in
// reply's outcomes, the end of a session and the network re-check.
#include "FakeTransport.h"
#include "ReaderTestSupport.h"

#include "app/LoadingBar.h"
#include "net/LoadingAnime.h"
#include "net/UPreloader.h"
#include "runtime/net/NetworkMonitor.h"
#include "runtime/net/SystemBrowser.h"
#include "runtime/platform/Settings.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using reader_test::Program;

// Ends with a slash, because the request address is expected to be this text followed by
// "api/init.php".
const std::string SITE = "http://127.0.0.1:9/";
// The shortest reply these tests use for a successful sign-in; its sessionID is what
// entry().sessionID() must return afterwards.
const std::string SIGNED_IN = "<result><success>1</success><sessionID>0123456789abcdef</sessionID></result>";
// The error code 10009 marks the end of a session. Tests hand this text to parseResult together
// with the session of the request it answers.
const std::string SESSION_ENDED = "<result><success>0</success><error code=\"10009\"><message>Session expired."
                                  "</message><description>d</description></error></result>";

// Gives each test a new program on a 1024 by 768 stage and lets the test play the server: requests
// gather in transport->sent, and a reply arrives when the test calls a handler of one of them.
// TearDown drops the program while the driver and transport it was built on still exist.
class SigningIn : public ::testing::Test {
protected:
    rt::TestDriver driver{1024, 768};
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::unique_ptr<Program> program;

    void SetUp() override { program = std::make_unique<Program>(driver, SITE, transport); }
    void TearDown() override { program.reset(); }

    _Reader& entry() const { return *program->entry; }
    // at() throws when request i was never sent, so a missing request fails the test and is not
    // read past the end.
    void answer(std::size_t i, const std::string& reply) { transport->sent.at(i).handlers.complete(reply); }
    // Expects exactly one request so far, so it suits the first sign-in of a test. A failed ASSERT
    // leaves just this helper, and the calling test goes on.
    void signIn() {
        program->fill("demo", "demo-reader");
        program->clickLogin();
        ASSERT_EQ(transport->sent.size(), 1u);
        answer(0, SIGNED_IN);
    }
};

TEST_F(SigningIn, IsThePlatformObjectOfAReadySystem) {
    // The cast turns the entry's address into that of its ILocal part, so that both sides compare
    // as the same type.
    EXPECT_EQ(local.get(), static_cast<ILocal*>(&entry()));
    // Linux, whatever the distribution calls itself, as on the tablet.
    EXPECT_TRUE(entry().arePlatformReady());
    EXPECT_EQ(entry().platform(), "android application");
    EXPECT_TRUE(rt::Files::isFolder(entry().workingDirectory()));
    EXPECT_NE(extensionManager, nullptr);
}

// With a width of 320 the form starts at x = (1024 - 320) / 2 = 352, and after the resize at (800
// - 320) / 2 = 240. The extra 50 px upwards apply after a resize and not to the first layout.
TEST_F(SigningIn, TheFormIsCentredFirstAndStands50pxAboveTheCentreAfterAResize) {
    const LoginForm& form = program->form();
    EXPECT_EQ(form.width(), 320);
    EXPECT_EQ(form.x(), (1024 - form.width()) / 2);
    EXPECT_EQ(form.y(), (768 - form.height()) / 2);
    ASSERT_NE(entry().branding(), nullptr);
    EXPECT_EQ(driver.stage().getChildIndex(entry().branding().get()), driver.stage().numChildren() - 1);
    EXPECT_EQ(entry().branding()->height(), _Reader::BRANDING_HEIGHT);

    driver.stage().setStageSize(800, 600);
    EXPECT_EQ(form.x(), (800 - form.width()) / 2);
    EXPECT_EQ(form.y(), (600 - form.height()) / 2 - 50);
    EXPECT_EQ(entry().branding()->width(), 800);
    const auto motto = entry().branding()->getChildAt(1);
    // The strip's second child is held by its right edge, so the check adds its width and does not
    // depend on how wide the text turns out.
    EXPECT_EQ(motto->x() + motto->width(), 800 - _Reader::MESSAGE_RIGHT);
}

TEST_F(SigningIn, ABlankIdOrPasswordWarnsAndSendsNothing) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"   ", "secret"}, {"demo", ""}, {"", "x"}, {"demo", "  "}};
    for (const auto& [id, password] : cases) {
        // Empties the form first, so that what the case before typed cannot count for this one.
        program->form().clear();
        program->fill(id, password);
        program->clickLogin();
        SCOPED_TRACE("'" + id + "' / '" + password + "'");
        // The transport is shared by all the cases, so this also shows that none of the earlier
        // ones sent anything.
        EXPECT_TRUE(transport->sent.empty());
        EXPECT_TRUE(program->form().enabled());
        EXPECT_EQ(program->form().txtMsg()->text(), "Please enter login and password.");
        EXPECT_EQ(program->form().txtMsg()->x() + program->form().txtMsg()->width(), LoginForm::FIELDS_RIGHT);
    }
}

// Blank input is refused, but input that passes is not trimmed: the space before "demo" and the
// double space in the password both reach the server.
TEST_F(SigningIn, APasswordWithInnerSpacesIsSentAsTyped) {
    program->fill(" demo", "a b  c");
    program->pressEnter();
    ASSERT_EQ(transport->sent.size(), 1u);
    const rt::Request& request = transport->sent[0].request;
    EXPECT_EQ(request.method, rt::Request::Method::Get);
    EXPECT_EQ(request.url, SITE + "api/init.php");
    // get() returns a pointer, so it is checked before the next line reads through it.
    ASSERT_NE(request.data.get("password"), nullptr);
    EXPECT_EQ(*request.data.get("password"), "a b  c");
    EXPECT_EQ(*request.data.get("userID"), " demo");
    EXPECT_EQ(program->form().txtMsg()->text(), "");
}

TEST_F(SigningIn, EnterDuringARequestDoesNothing) {
    program->fill("demo", "wrong");
    program->pressEnter();
    ASSERT_EQ(transport->sent.size(), 1u);
    EXPECT_FALSE(program->form().enabled());
    EXPECT_FALSE(program->form().inputPW()->tabEnabled());
    // Neither way of submitting may send a second request while the first is unanswered, so the
    // count below stays at 1.
    program->pressEnter();
    program->clickLogin();
    program->typeInto(*program->form().inputID(), "x");  // typing still works
    EXPECT_EQ(program->form().loginID(), "demox");
    EXPECT_EQ(transport->sent.size(), 1u);

    // Two errors in one reply show the difference between the displays: the form joins both
    // messages with a carriage return, while the prompt ends up with the last.
    answer(0, "<result><success>0</success><error code=\"20001\"><message>Wrong user ID or password.</message>"
              "<description>d</description></error><error code=\"2\"><message>Second.</message></error></result>");
    EXPECT_TRUE(program->form().enabled());
    EXPECT_TRUE(program->form().inputPW()->tabEnabled());
    EXPECT_EQ(program->form().txtMsg()->text(), "Wrong user ID or password.\rSecond.");
    EXPECT_EQ(program->prompt(), "Server Error 2. Second.");  // no log yet: each error prompted, the last stays
    program->typeInto(*program->form().inputPW(), "");
    program->pressEnter();
    // The refusal has enabled the form again, so the same Enter that was ignored before now sends
    // a second request.
    EXPECT_EQ(transport->sent.size(), 2u);
}

// The failure comes through the failed handler and not as a reply. The form must be enabled again,
// or the user could not try once more.
TEST_F(SigningIn, ATransportFailurePromptsItsKindOnly) {
    program->fill("demo", "demo-reader");
    program->clickLogin();
    transport->sent[0].handlers.failed("I/O error: connection refused", false);
    EXPECT_EQ(program->prompt(), "init error,I/O error: connection refused");
    EXPECT_TRUE(program->form().enabled());
    EXPECT_EQ(entry().sessionID(), std::nullopt);
}

TEST_F(SigningIn, AReplyWithoutAReadableSessionOpensNothing) {
    // A missing sessionID, an empty one, broken markup and plain text must all end in the same
    // prompt.
    const std::vector<std::string> replies = {"<result><success>1</success></result>",
                                              "<result><success>1</success><sessionID></sessionID></result>",
                                              "<result><sessionID>", "plain text"};
    // Taken before the loop and compared after it, so the test does not depend on the count
    // starting at zero.
    const int calls = program->startUps;
    program->fill("demo", "demo-reader");
    for (std::size_t i = 0; i < replies.size(); ++i) {
        program->clickLogin();
        // One form serves all the replies: it has to be usable after each, or the next click would
        // send nothing and the count would fall short of i + 1.
        ASSERT_EQ(transport->sent.size(), i + 1);
        answer(i, replies[i]);
        SCOPED_TRACE(replies[i]);
        EXPECT_EQ(program->prompt(), "Login error. Server return null session.");
        EXPECT_TRUE(program->form().enabled());
        EXPECT_EQ(program->formsOnStage(), 1);
        EXPECT_EQ(preloader, nullptr);
        EXPECT_EQ(entry().anime(), nullptr);
        EXPECT_FALSE(entry().sessionID().has_value());
    }
    EXPECT_EQ(program->startUps, calls);
}

TEST_F(SigningIn, ASignedInReplyHandsOverToTheStartUp) {
    const int calls = program->startUps;
    signIn();
    EXPECT_EQ(program->startUps, calls + 1);
    EXPECT_EQ(entry().sessionID(), "0123456789abcdef");
    EXPECT_EQ(entry().loginForm(), nullptr);
    EXPECT_EQ(program->formsOnStage(), 0);
    EXPECT_EQ(entry().branding()->parent(), nullptr);
    ASSERT_NE(preloader, nullptr);
    ASSERT_NE(entry().anime(), nullptr);
    EXPECT_EQ(preloader->anime(), entry().anime());
    EXPECT_EQ(entry().anime()->parent(), &entry());
    const auto& bar = *entry().anime()->bar();
    EXPECT_EQ(bar.x(), (1024 - bar.width()) / 2);
    EXPECT_EQ(bar.y(), (768 - bar.height()) / 2);
    driver.stage().setStageSize(800, 600);
    EXPECT_EQ(bar.x(), (800 - bar.width()) / 2);

    // The full bar stays 500 ms, then goes.
    preloader->updateTotal("xmls", 1);
    // Both groups, xmls and bookshelf, are brought to 1 of 1, which fills the bar.
    preloader->updateTotal("bookshelf", 1);
    preloader->updateProgress("xmls", 1);
    preloader->updateProgress("bookshelf", 1);
    driver.runFrames(LoadingBar::FRAMES);
    ASSERT_NE(entry().anime(), nullptr);
    // The wait counts from the end of the frames run above: the display is still there after 499
    // ms and gone at 500.
    driver.advance(499);
    EXPECT_NE(entry().anime(), nullptr);
    driver.advance(1);
    EXPECT_EQ(entry().anime(), nullptr);
    EXPECT_EQ(entry().numChildren(), 0);
}

TEST_F(SigningIn, TheServersEndOfTheOpenSessionBringsBackAnEmptyFormOnce) {
    signIn();
    // Both requests are made while the session is open and so carry its number. The reply to the
    // first ends the session; the second stands for an answer that comes late.
    ApiRequest request = entry().getConfigRequest("publish");
    ApiRequest second = entry().getConfigRequest("language");
    EXPECT_FALSE(local->parseResult(SESSION_ENDED, request.session));
    EXPECT_FALSE(entry().sessionID().has_value());
    EXPECT_EQ(program->formsOnStage(), 1);
    EXPECT_EQ(program->form().loginID(), "");
    EXPECT_EQ(program->form().password(), "");
    EXPECT_EQ(entry().branding()->parent(), &driver.stage());
    EXPECT_EQ(entry().anime(), nullptr);  // the display went with the session
    EXPECT_EQ(entry().numChildren(), 0);

    // A second reply of that session, or a 10009 with no session open, ends nothing more.
    EXPECT_FALSE(local->parseResult(SESSION_ENDED, second.session));
    EXPECT_FALSE(local->parseResult(SESSION_ENDED, 0));
    EXPECT_EQ(program->formsOnStage(), 1);

    // The old start-up cannot complete any more.
    int completions = 0;
    // Keeps hold of the ended session's preloader, so that the lines below can go on feeding it.
    auto old = preloader;
    old->addEventListener(UPreloader::COMPLETE, {this, "c"}, [&](rt::Event&) { ++completions; });
    old->updateTotal("xmls", 1);
    old->updateTotal("bookshelf", 1);
    old->updateProgress("xmls", 1);
    old->updateProgress("bookshelf", 1);
    // The same steps fill the bar in the hand-over test. Here one frame more is run, and still no
    // COMPLETE may arrive.
    driver.runFrames(LoadingBar::FRAMES + 1);
    EXPECT_EQ(completions, 0);
}

TEST_F(SigningIn, AnEndWhileTheFullBarWaitsTakesItAwayAtOnce) {
    signIn();
    preloader->updateTotal("xmls", 1);
    preloader->updateTotal("bookshelf", 1);
    preloader->updateProgress("xmls", 1);
    preloader->updateProgress("bookshelf", 1);
    driver.runFrames(LoadingBar::FRAMES);
    // 200 of the 500 ms have passed, so the removal is still pending when the session ends.
    driver.advance(200);
    entry().endSession();
    EXPECT_EQ(entry().anime(), nullptr);
    EXPECT_EQ(program->formsOnStage(), 1);
    driver.advance(1000);  // the cancelled removal finds nothing to do
    EXPECT_EQ(program->formsOnStage(), 1);
}

TEST_F(SigningIn, NetworkNoticesLeadToOneRecheck7sAfterTheLast) {
    int checks = 0;
    bool connected = true;
    // The comma counts the check and then returns connected. That is captured by reference, so
    // setting it to false later changes the answer of the next check.
    entry().setConnectivityTest([&] { return ++checks, connected; });
    signIn();
    ASSERT_EQ(checks, 1);  // the sign-in's own check
    connected = false;
    auto& monitor = rt::NetworkMonitor::instance();
    // Twenty notices, 3 s apart, from t = 0 to 57000. Each one starts the 7 s wait afresh, so a
    // whole minute passes without a check.
    for (int t = 0; t < 60000; t += 3000) {
        monitor.announceChange();
        driver.advance(3000);
    }
    EXPECT_EQ(checks, 1);
    monitor.announceChange();
    // 6999 ms after the last notice nothing has happened yet; the next millisecond completes the 7
    // s.
    driver.advance(6999);
    EXPECT_EQ(checks, 1);
    driver.advance(1);
    EXPECT_EQ(checks, 2);
    // The last check had found the network: prompted, and the session ended.
    EXPECT_EQ(program->prompt(), "Network connection disabled.");
    EXPECT_FALSE(entry().sessionID().has_value());
    EXPECT_EQ(program->formsOnStage(), 1);

    // With no session open a lost network ends nothing.
    monitor.announceChange();
    // The third check runs like the others, but without a session there is nothing to end, so the
    // single form stays as it is.
    driver.advance(7000);
    EXPECT_EQ(checks, 3);
    EXPECT_EQ(program->formsOnStage(), 1);
    // And a sign-in without a network sends nothing.
    program->fill("demo", "demo-reader");
    program->clickLogin();
    EXPECT_EQ(transport->sent.size(), 1u);
    EXPECT_TRUE(program->form().enabled());
}

TEST_F(SigningIn, TheForgotPasswordAreaOpensTheWebsite) {
    // The settings are shared by the whole program, so they are saved here and put back before the
    // checks.
    const rt::Settings saved = rt::Settings::current();
    rt::Settings::setCurrent(rt::Settings::load({"--website", "https://help.example.org/"}, {}));
    std::vector<std::string> opened;
    // Records the address in place of starting a browser; the comma makes the lambda return true.
    rt::SystemBrowser::setOpener([&](const std::string& address) { return opened.push_back(address), true; });
    program->form().setEnabled(false);  // it works whatever the state
    // The point lies 50 to the right of and 10 below (105, 180) on the form; formX and formY turn
    // it into stage coordinates.
    driver.click(program->formX(105 + 50), program->formY(180 + 10));
    // The opener refers to the local vector opened, so it must be taken out before this test
    // returns.
    rt::SystemBrowser::setOpener(nullptr);
    rt::Settings::setCurrent(saved);
    EXPECT_EQ(opened, std::vector<std::string>{"https://help.example.org/"});
    EXPECT_TRUE(transport->sent.empty());
}

} // namespace

namespace {

// The login screen as drawn: the blue strip along the top with its logo and
// slogan, and the card centred below it. READER_RENDER_DIR keeps the PNG.
TEST_F(SigningIn, TheLoginScreenShowsTheStripAndTheCentredCard) {
    // Gives the stage a known colour, so that a pixel below the strip can be told from the strip
    // and from the card.
    driver.stage().setColor(0xEEF1F6);
    driver.runRenderPass(true);
    const QImage image = driver.render();
    if (const char* dir = std::getenv("READER_RENDER_DIR")) image.save(QString(dir) + "/login-screen.png");
    // pixel() also returns the alpha byte on top; the mask drops it, so 0xFFEEF1F6 compares as
    // 0xEEF1F6.
    auto rgb = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(rgb(2, 2), _Reader::BRANDING_COLOR);
    EXPECT_EQ(rgb(1021, 40), _Reader::BRANDING_COLOR);
    // At y = 60 the stage colour must show, which proves that the strip has ended above that row.
    EXPECT_EQ(rgb(512, 60), 0xEEF1F6u);
    const LoginForm& form = program->form();
    // The form's position is cut to whole pixels, because pixel() takes integers.
    EXPECT_EQ(rgb(static_cast<int>(form.x()) + 60, static_cast<int>(form.y()) + 170), 0xFFFFFFu);
    // The login button's blue lies under the login area.
    EXPECT_EQ(rgb(static_cast<int>(form.x()) + 216, static_cast<int>(form.y()) + 182), _Reader::BRANDING_COLOR);
    // The logo's white lies on the strip.
    bool white = false;
    // Looks along row 23 from x = 17 to 59. One white pixel is enough, so the check does not
    // depend on the exact shape of the logo.
    for (int x = 17; x < 60; ++x) white = white || rgb(x, 23) == 0xFFFFFFu;
    EXPECT_TRUE(white);
}

} // namespace
