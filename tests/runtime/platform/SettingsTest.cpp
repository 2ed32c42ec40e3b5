/*
 * Checks how settings are built from a list of arguments and a list of INI files. The tests call
 * Settings::load() with made-up input and read the result back: an argument beats a file, an
 * earlier file beats a later one, and a built-in default fills the rest. A value that can't be
 * used doesn't stop loading; the default stands and an entry is added to problems().
 */
#include "runtime/io/Files.h"
#include "runtime/platform/Settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using rt::Settings;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    // EXPECT is used here because gtest's fatal ASSERT macros don't compile in a function that
    // returns a value.
    std::string file(const std::string& name, const std::string& text) {
        const std::string path = tmp.path().toStdString() + "/" + name;
        EXPECT_TRUE(rt::Files::writeAll(path, text));
        return path;
    }
    QTemporaryDir tmp;
};

TEST_F(SettingsTest, DefaultsPointAtTheDemoServerAndTheLaunchLineIsEmpty) {
    // none.ini is not written by this test, which also shows that a missing file isn't counted as
    // a problem.
    const Settings s = Settings::load({}, {tmp.path().toStdString() + "/none.ini"});
    EXPECT_EQ(s.siteRoot(), "http://127.0.0.1:8750/");
    EXPECT_EQ(s.apiBase(), "http://127.0.0.1:8750/api/");
    EXPECT_EQ(s.website(), "http://127.0.0.1:8750/");
    EXPECT_EQ(s.launchLine(), "");
    EXPECT_TRUE(s.problems().empty());
}

TEST_F(SettingsTest, FilesAreReadInOrderAndTheCommandLineWins) {
    // The first file has no section header and the second puts its keys under [General]; both are
    // read alike. siteRoot comes from the first file, and website from the second because the
    // first doesn't set it.
    const std::string user = file("user.ini", "siteRoot=https://books.example.test/reader\n");
    const std::string beside =
        file("beside.ini", "[General]\nsiteRoot=http://other.test/\nwebsite=https://maker.test/\n");

    const Settings fromFiles = Settings::load({}, {user, beside});
    EXPECT_EQ(fromFiles.siteRoot(), "https://books.example.test/reader/") << "a missing final slash is added";
    EXPECT_EQ(fromFiles.apiBase(), "https://books.example.test/reader/api/");
    EXPECT_EQ(fromFiles.website(), "https://maker.test/");

    // The -platform pair is passed over without disturbing what follows. A value may come as the
    // next argument or after an equals sign.
    const Settings overridden = Settings::load({"-platform", "offscreen", "--site-root", "http://127.0.0.1:9000/",
                                                "--website=https://w.test/x", "--launch", "isbn=978 defaultOpenPage=3"},
                                               {user, beside});
    EXPECT_EQ(overridden.siteRoot(), "http://127.0.0.1:9000/");
    EXPECT_EQ(overridden.website(), "https://w.test/x");
    EXPECT_EQ(overridden.launchLine(), "isbn=978 defaultOpenPage=3");
}

TEST_F(SettingsTest, TheLaunchLineIsOnlyWhatItsOptionGives) {
    const Settings a = Settings::load({"--site-root", "http://h/", "isbn=1"}, {});
    EXPECT_EQ(a.launchLine(), "");
    // The option splits at its first equals sign, so the value keeps its own: x=1 y=2. The
    // trailing --site-root has no argument after it, which leaves the default and gives one
    // problem.
    const Settings b = Settings::load({"--launch=x=1 y=2", "--site-root"}, {});
    EXPECT_EQ(b.launchLine(), "x=1 y=2");
    EXPECT_EQ(b.siteRoot(), "http://127.0.0.1:8750/");
    ASSERT_EQ(b.problems().size(), 1u);
    EXPECT_EQ(b.problems()[0], "--site-root needs a value");
}

TEST_F(SettingsTest, StepTimeLimitTakesOnlyPositiveSeconds) {
    struct Case {
        std::vector<std::string> args;
        double expected;
        std::size_t problems;
    } cases[] = {
        {{}, 60, 0},
        {{"--step-time-limit", "2.5"}, 2.5, 0},
        {{"--step-time-limit=0"}, 60, 1},
        {{"--step-time-limit", "-3"}, 60, 1},
        {{"--step-time-limit", "soon"}, 60, 1},
    };
    for (const auto& c : cases) {
        const Settings s = Settings::load(c.args, {});
        EXPECT_EQ(s.stepTimeLimit(), c.expected) << (c.args.empty() ? "" : c.args.back());
        EXPECT_EQ(s.problems().size(), c.problems) << (c.args.empty() ? "" : c.args.back());
    }
}

// Time limits are given in seconds and kept in milliseconds, so 2.5 becomes 2500. The row with two
// bad options also names the file, yet ends at the defaults and not at the file's 12000 and
// 1048576: a bad argument still hides the file's value.
TEST_F(SettingsTest, TransferLimitsTakeOnlyPositiveNumbersFromTheFileOrTheCommandLine) {
    const std::string ini = file("limits.ini", "transferTimeLimit=12\nreplySizeLimit=1048576\n");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> files;
        std::int64_t timeLimitMs;
        std::int64_t sizeLimit;
        std::size_t problems;
    } cases[] = {
        {{}, {}, 60'000, 64 * 1024 * 1024, 0},
        {{}, {ini}, 12'000, 1048576, 0},
        {{"--transfer-time-limit", "2.5", "--reply-size-limit=1000"}, {ini}, 2'500, 1000, 0},
        {{"--transfer-time-limit=0"}, {}, 60'000, 64 * 1024 * 1024, 1},
        // A wrong value on the command line leaves the default, as for the step limit.
        {{"--transfer-time-limit", "never", "--reply-size-limit", "-1"}, {ini}, 60'000, 64 * 1024 * 1024, 2},
        {{"--reply-size-limit", "lots"}, {}, 60'000, 64 * 1024 * 1024, 1},
        {{"--reply-size-limit"}, {}, 60'000, 64 * 1024 * 1024, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "defaults" : c.args.front() + " " + c.args.back());
        const Settings s = Settings::load(c.args, c.files);
        EXPECT_EQ(s.transferLimits().timeLimitMs, c.timeLimitMs);
        EXPECT_EQ(s.transferLimits().sizeLimit, c.sizeLimit);
        EXPECT_EQ(s.replySizeLimit(), c.sizeLimit);
        EXPECT_EQ(s.problems().size(), c.problems);
    }
}

TEST_F(SettingsTest, TheCurrentSettingsCanBeSet) {
    Settings::setCurrent(Settings::load({"--site-root", "http://set.test/"}, {}));
    EXPECT_EQ(Settings::current().siteRoot(), "http://set.test/");
}

} // namespace
