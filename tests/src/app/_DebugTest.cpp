#include "app/_Debug.h"
#include "app/_Logger.h"
#include "framework/logging/Level.h"
#include "framework/logging/ReportedError.h"
#include "runtime/core/Scheduler.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

// Notes the exit status instead of ending the process, so a test goes on after a fatal error and
// can look at what was done.
struct Host : IReportHost {
    bool ready = true;
    std::vector<std::string> prompts;
    std::vector<int> exits;
    bool arePlatformReady() const override { return ready; }
    void prompt(const std::string& text) override { prompts.push_back(text); }
    void exitProgram(int status) override { exits.push_back(status); }
};

struct Console : IConsoleOutput {
    std::vector<std::pair<std::uint32_t, std::string>> lines;
    void printHighlightText(std::uint32_t color, const std::string& text) override { lines.emplace_back(color, text); }
};

class DebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fields are printed without leading zeros: 09:07:03 and 45 ms become "9:7:3.45",
        // where .45 stands for 45 milliseconds and not for 450.
        rt::Scheduler::instance().setFixedLocalDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 45)));
        logger->setSink(debug);
        debug->setHost(host);
        debug->setConsole(console);
    }
    // The scheduler is shared by the whole process, so a fixed time left behind would reach later
    // tests.
    void TearDown() override { rt::Scheduler::instance().setFixedLocalDateTime(std::nullopt); }

    // Must stay above debug, whose initialiser takes the logger; members are built in the order of
    // declaration.
    std::shared_ptr<_Logger> logger = std::make_shared<_Logger>();
    std::shared_ptr<_Debug> debug = std::make_shared<_Debug>(logger);
    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::shared_ptr<Console> console = std::make_shared<Console>();
};

const Message SEVERE_RECORD("Config initialization error.", Level::SEVERE, CodeLocation("Core", "init"),
                            std::nullopt, "10004");
const std::string SEVERE_FULL = "Config initialization error. | location: Core/init | reference code: 10004";
const std::string INVALID = "Message not a vaild type. | location: _Debug/throwError";

TEST_F(DebugTest, ReportsLogAndPromptAndQuitOnlyWhenFatal) {
    // Numbers and booleans are not accepted as errors and are replaced by the INVALID text. A
    // fatal one still exits, but without the added line "Program exit now.".
    const struct {
        LogValue error;
        bool fatal;
        std::string shown;
    } cases[] = {
        {SEVERE_RECORD, false, SEVERE_FULL},
        {SEVERE_RECORD, true, SEVERE_FULL + "\nProgram exit now."},
        {"plain text", false, "plain text"},
        {"plain text", true, "plain text\nProgram exit now."},
        {42, false, INVALID},
        {true, true, INVALID},
    };
    for (const auto& c : cases) {
        host->prompts.clear();
        host->exits.clear();
        // The log grows over the cases, so the check is for one more line rather than for a fixed
        // count.
        size_t logged = logger->lines().size();
        testing::internal::CaptureStderr();
        debug->throwError(c.error, c.fatal);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(logger->lines().size(), logged + 1);
        EXPECT_EQ(logger->lines().back(), "2024/3/5 9:7:3.45 | " + c.shown);
        EXPECT_EQ(host->prompts, std::vector<std::string>{c.shown});
        EXPECT_EQ(host->exits, c.fatal ? std::vector<int>{1} : std::vector<int>{});
        // Only fatal errors are written to stderr, with the same text as the prompt.
        EXPECT_EQ(err, c.fatal ? c.shown + "\n" : "");
    }
    // The logger's echo reaches the console in black.
    ASSERT_FALSE(console->lines.empty());
    EXPECT_EQ(console->lines.back(), std::make_pair(0u, logger->lines().back()));
}

// A null error is ignored before anything else happens: even with the fatal flag set there is no
// log line, no prompt and no exit.
TEST_F(DebugTest, NullDoesNothing) {
    debug->throwError(LogValue(), true);
    debug->throwError(std::exception_ptr(), true);
    EXPECT_TRUE(logger->lines().empty());
    EXPECT_TRUE(host->prompts.empty());
    EXPECT_TRUE(host->exits.empty());
}

// The log and the exception differ for fatal errors: the logged text carries the exit notice, the
// raised one does not. Nothing is prompted and no exit is requested, so the caller has to deal
// with the error.
TEST_F(DebugTest, RaisesToTheCallerWhileNotReady) {
    host->ready = false;
    const struct {
        LogValue error;
        bool fatal;
        std::string logged, raised;
    } cases[] = {
        {"text", true, "text\nProgram exit now.", "text"},
        {SEVERE_RECORD, true, SEVERE_FULL + "\nProgram exit now.", SEVERE_FULL},
        {3, true, INVALID, INVALID},
    };
    for (const auto& c : cases) {
        try {
            debug->throwError(c.error, c.fatal);
            // Reached only if throwError returns; without it such a case would pass unnoticed.
            ADD_FAILURE() << "nothing raised for " << c.logged;
        } catch (const ReportedError& e) {
            EXPECT_EQ(std::string(e.what()), c.raised);
        }
        EXPECT_EQ(logger->lines().back(), "2024/3/5 9:7:3.45 | " + c.logged);
    }
    EXPECT_TRUE(host->prompts.empty());
    EXPECT_TRUE(host->exits.empty());

    // An exception object is raised itself.
    auto original = std::make_exception_ptr(std::out_of_range("index 9"));
    // The caller gets the original type back, not a ReportedError wrapped around its text.
    EXPECT_THROW(debug->throwError(original, false), std::out_of_range);
    EXPECT_EQ(logger->lines().back(), "2024/3/5 9:7:3.45 | index 9");
    // Without a host at all, the same.
    debug->setHost({});
    EXPECT_THROW(debug->throwError("x"), ReportedError);
}

TEST_F(DebugTest, ExceptionObjectsReportTheirText) {
    debug->throwError(std::make_exception_ptr(std::runtime_error("disk")), false);
    EXPECT_EQ(host->prompts, std::vector<std::string>{"disk"});
    testing::internal::CaptureStderr();
    debug->throwError(std::make_exception_ptr(std::runtime_error("disk")), true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "disk\nProgram exit now.\n");
    // Two errors but one exit: the first call was not fatal.
    EXPECT_EQ(host->exits, std::vector<int>{1});
}

// An empty list prints no line at all, which is why the first expected line belongs to the second
// call. Parts are joined with commas, null is spelled out and a Message gives just its text,
// without level or location.
TEST_F(DebugTest, ConsoleLinesAndMode) {
    debug->print({});
    debug->print({"a", nullptr, 2, Message("rec", Level::SEVERE, CodeLocation("A", "b"))});
    debug->printh(0xFF0000, {"red"});
    debug->printd(0x00FF00, {"dbg"});
    debug->printh2(0x0000FF, {"h2", nullptr});
    // An unknown mode is ignored and the current one stays. In release mode printd and printh2
    // print nothing, so neither "hidden" shows up below.
    debug->setMode("nonsense");
    EXPECT_EQ(debug->mode(), "debug");
    debug->setMode("release");
    EXPECT_EQ(debug->mode(), "release");
    debug->printd(0x00FF00, {"hidden"});
    debug->printh2(0x0000FF, {"hidden"});
    const std::vector<std::pair<std::uint32_t, std::string>> expected = {
        {0, "a,null,2,rec"}, {0xFF0000, "red"}, {0x00FF00, "dbg"}, {0x0000FF, "h2,null"}};
    EXPECT_EQ(console->lines, expected);
}

} // namespace
