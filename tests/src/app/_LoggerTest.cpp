/*
 * Checks how the logger turns its arguments into a dated line, keeps the lines in order and passes
 * them on to a sink. The clock is fixed through the shared scheduler, so the expected lines can be
 * written out in full, and it is set free again after each test.
 */
#include "app/_Logger.h"
#include "framework/logging/Level.h"
#include "runtime/core/Scheduler.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

struct Echo : ILogSink {
    std::vector<std::pair<std::uint32_t, std::string>> lines;
    void printLine(std::uint32_t color, const std::string& line) override { lines.emplace_back(color, line); }
};

class LoggerTest : public ::testing::Test {
protected:
    void TearDown() override { rt::Scheduler::instance().setFixedLocalDateTime(std::nullopt); }
    void at(int y, int mo, int d, int h, int mi, int s, int ms) {
        rt::Scheduler::instance().setFixedLocalDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)));
    }
    _Logger logger;
};

TEST_F(LoggerTest, LineFormat) {
    at(2024, 3, 5, 9, 7, 3, 45);
    logger.log();
    logger.log("a", "b");
    // Null and an empty optional both print as "null", and the fraction keeps its digits instead
    // of being rounded to 1.
    logger.log(nullptr, 12, 0.9999999999999999, false, std::optional<std::string>());
    // The level shown is the one inside the message, WARNING, although severe is called. It
    // appears because the message has no text; "t" in the next call is printed without its level.
    logger.severe(Message(std::nullopt, Level::WARNING, CodeLocation("_Config", "_checkXMLStructure"),
                          std::nullopt, "10009"));
    logger.log("x", Message("t", Level::SEVERE, std::nullopt, "r"));
    at(1999, 12, 31, 23, 59, 59, 999);
    logger.log("late");
    at(2024, 1, 1, 0, 0, 0, 0);
    logger.log("early");
    const std::vector<std::string> expected = {
        "2024/3/5 9:7:3.45 | ",
        "2024/3/5 9:7:3.45 | a,b",
        "2024/3/5 9:7:3.45 | null,12,0.9999999999999999,false,null",
        "2024/3/5 9:7:3.45 |  [WARNING]  | location: _Config/_checkXMLStructure | reference code: 10009",
        "2024/3/5 9:7:3.45 | x,t | resource: r",
        "1999/12/31 23:59:59.999 | late",
        "2024/1/1 0:0:0.0 | early",
    };
    EXPECT_EQ(logger.lines(), expected);
}

TEST_F(LoggerTest, EchoesEachLineInTheColourOfAll) {
    at(2024, 3, 5, 9, 7, 3, 45);
    auto echo = std::make_shared<Echo>();
    // The logger does not keep the sink alive, so the sink's owner must hold on to it for as long
    // as the echo is wanted.
    logger.setSink(echo);
    logger.log("one");
    ASSERT_EQ(echo->lines.size(), 1u);
    EXPECT_EQ(echo->lines[0].first, Level::getColor(Level::ALL));
    EXPECT_EQ(echo->lines[0].second, "2024/3/5 9:7:3.45 | one");
    // A sink that is gone is skipped; the log keeps its lines.
    echo.reset();
    logger.log("two");
    EXPECT_EQ(logger.lines().size(), 2u);
}

} // namespace
