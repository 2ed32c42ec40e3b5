/*
 * Runs server replies through ReplyCheck and looks at three results: the returned success, the
 * errors logged or prompted, and whether the login session is ended. The fixture opens a session
 * and passes its stamp along with each reply, so a test can also play a reply from an earlier
 * session. Error 10009 ends the session, but only in a failed reply that carries the open
 * session's stamp. Errors go to the log if there is one and to the prompt otherwise.
 */
#include "app/ReplyCheck.h"
#include "../LogRecords.h"

#include "app/WebApiContext.h"
#include "app/_Logger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A context whose log, prompts and teardown are recorded.
struct ReplyCheckFixture : ::testing::Test {
    std::shared_ptr<WebApiContext> context = std::make_shared<WebApiContext>();
    // Null until a test sets it. The context asks for it through a callback at each use, so a test
    // can swap the log without building a new context.
    std::shared_ptr<_Logger> log;
    std::vector<std::string> prompts;
    int teardowns = 0;
    LoginSession::Stamp current = LoginSession::NONE;

    void SetUp() override {
        context->logger = [this] { return log; };
        context->prompt = [this](const std::string& text) { prompts.push_back(text); };
        context->session->setTerminationHandler([this] { ++teardowns; });
        // The stamp names this one opening of the session; check() sends it with each reply.
        current = context->session->open("0123456789abcdef0123456789abcdef");
    }
    bool check(const std::string& reply) { return ReplyCheck(context).parseResult(reply, current); }
    // The logged lines without their time stamps.
    std::vector<std::string> logged() const {
        return log_records::records(log->lines());
    }
};

// The description is the code with a "d" in front, so 10009 gives "d10009" and can be told from
// the message in a logged line.
std::string error(const std::string& code, const std::string& message) {
    return "<error code=\"" + code + "\"><message>" + message + "</message><description>d" + code +
           "</description></error>";
}

TEST_F(ReplyCheckFixture, OutcomeByTable) {
    struct Case {
        std::string reply;
        bool success;
        int errorsLogged;
    };
    // A reply fails only if it is well-formed XML with a success element whose whole number isn't
    // 1: " 1.9 " and "0x1" count as 1, while "yes", "2" and an empty element fail. Errors are
    // logged only for failed replies, so those beside a 1 or without a success element are passed
    // over.
    const Case cases[] = {
        {"", true, 0},
        {"plain text", true, 0},
        {std::string("\x89PNG\r\n\x1a\n\0\x01", 10), true, 0},
        {"<result><success>0</success>", true, 0},  // malformed
        {"<result><success>1</success></result>", true, 0},
        {"<result/>", true, 0},
        {"<book isbn=\"1\"><pages/></book>", true, 0},
        {"<result><success>1</success>" + error("10009", "x") + "</result>", true, 0},
        {"<result>" + error("10009", "x") + error("20001", "y") + "</result>", true, 0},
        {"<result><success> 1.9 </success></result>", true, 0},
        {"<result><success>0x1</success></result>", true, 0},
        {"<result><success>0</success></result>", false, 0},
        {"<result><success></success></result>", false, 0},
        {"<result><success>yes</success></result>", false, 0},
        {"<result><success>2</success>" + error("20001", "y") + "</result>", false, 1},
        {"<r><success>0</success>" + error("20001", "a") + error("20002", "b") + "</r>", false, 2},
    };
    for (const Case& c : cases) {
        // A new log for each case, so the count is that case's own.
        log = std::make_shared<_Logger>();
        EXPECT_EQ(check(c.reply), c.success) << c.reply;
        EXPECT_EQ(int(log->lines().size()), c.errorsLogged) << c.reply;
    }
    // The cases with error 10009 all count as successes, so none of them may end the session.
    EXPECT_EQ(teardowns, 0);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(ReplyCheckFixture, FirstOfTwoErrorsEndsTheSessionAndBothAreLogged) {
    log = std::make_shared<_Logger>();
    std::vector<std::string> loggedAtTeardown;
    // Replaces the fixture's handler and copies the log at the moment of the teardown. The copy
    // holds one line, so the first error is logged before the session ends and the second after
    // it.
    context->session->setTerminationHandler([&] {
        ++teardowns;
        loggedAtTeardown = logged();
    });
    EXPECT_FALSE(check("<result><success>0</success>" + error("10009", "Session expired.") +
                       error("10009", "Again.") + "</result>"));
    EXPECT_EQ(teardowns, 1);  // the second 10009 belongs to a session already ended
    EXPECT_EQ(loggedAtTeardown, std::vector<std::string>{"parse result error:10009 Session expired. description:d10009"});
    EXPECT_EQ(logged(), (std::vector<std::string>{"parse result error:10009 Session expired. description:d10009",
                                                  "parse result error:10009 Again. description:d10009"}));
    EXPECT_FALSE(context->session->isOpen());
    EXPECT_FALSE(context->session->sessionID());
}

TEST_F(ReplyCheckFixture, SessionEndsOnlyForRepliesOfTheOpenSession) {
    log = std::make_shared<_Logger>();
    const std::string expired = "<result><success>0</success>" + error("10009", "x") + "</result>";
    LoginSession::Stamp old = current;
    // Closing and opening again gives a new stamp, which makes the old one out of date.
    context->session->close();
    current = context->session->open("fedcba9876543210fedcba9876543210");

    EXPECT_FALSE(ReplyCheck(context).parseResult(expired, old));
    EXPECT_FALSE(ReplyCheck(context).parseResult(expired, LoginSession::NONE));  // the sign-in's own reply
    EXPECT_EQ(teardowns, 0);
    EXPECT_TRUE(context->session->isOpen());
    // The stamp only decides about the session: both replies failed, and both errors were logged.
    EXPECT_EQ(log->lines().size(), 2u);

    EXPECT_FALSE(check(expired));
    EXPECT_EQ(teardowns, 1);
    // The stamp is still the last one given, but its session is closed, so the count stays at 1.
    EXPECT_FALSE(check(expired));  // a late reply of the ended session
    EXPECT_EQ(teardowns, 1);
}

TEST_F(ReplyCheckFixture, WithoutALogEachErrorIsPromptedInOrder) {
    // With no log, each error gets a prompt of its own, which leaves out the description.
    log = nullptr;
    EXPECT_FALSE(check("<r><success>0</success>" + error("20001", "Wrong login.") + error("20002", "b") +
                       error("20003", "c") + "</r>"));
    EXPECT_EQ(prompts, (std::vector<std::string>{"Server Error 20001. Wrong login.", "Server Error 20002. b",
                                                 "Server Error 20003. c"}));
}

TEST(ReplyCheckTest, GetErrorsByTable) {
    // Malformed XML gives no list at all, while plain text gives an empty one, so the two can be
    // told apart.
    EXPECT_FALSE(ReplyCheck::getErrors("<a><b></a>"));
    ASSERT_TRUE(ReplyCheck::getErrors("plain"));
    EXPECT_TRUE(ReplyCheck::getErrors("plain")->empty());
    // Errors come in document order, and the other elements between them are skipped.
    auto errors = ReplyCheck::getErrors("<r><success>0</success><error code=\"1\"><message>m1</message></error>"
                                        "<x/><error code=\"2\"><message>m2</message></error></r>");
    ASSERT_TRUE(errors);
    ASSERT_EQ(errors->size(), 2u);
    EXPECT_EQ((*errors)[0].child("message").text(), "m1");
    EXPECT_EQ((*errors)[1].attribute("code"), "2");
}

} // namespace
