/*
 * Checks that repeated failed sign-ins are slowed per user ID and per client address. A table of
 * scenarios runs over HTTP against a server with small limits and a hand-moved clock, comparing
 * each reply and the number of password checks it cost. Further tests call the throttle directly,
 * where addresses can be chosen and attempts left unsettled. There, admit asks for permission and
 * settle reports how the attempt ended.
 */
#include "ServerTest.h"
#include "SignInThrottle.h"

#include <atomic>

namespace {

using namespace std::chrono_literals;

// The sign-in clock, moved by hand.
class ManualClock {
public:
    SignInThrottle::Clock clock()
    {
        // The returned function keeps a pointer to this clock, so the clock must outlive the
        // server or throttle using it. The tests declare it first for that reason.
        return [this] { return _start + std::chrono::milliseconds(_elapsed.load()); };
    }
    void advance(std::chrono::milliseconds by) { _elapsed += by.count(); }

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
    // Atomic because the server may read the clock from its own threads while the test advances
    // it.
    std::atomic<long long> _elapsed = 0;
};

// Small enough to reach within a few attempts. The delays run 1, 2, then 4 seconds, where they
// stay.
SignInThrottle::Limits testLimits()
{
    SignInThrottle::Limits limits;
    limits.failuresPerId = 3;
    limits.failuresPerAddress = 6;
    limits.firstDelay = 1000ms;
    limits.longestDelay = 4000ms;
    limits.forgetAfter = 60000ms;
    return limits;
}

// Wrong means the password was checked and failed; Throttled means the attempt was refused before
// any check.
enum Answer { SignedIn, Wrong, Throttled };

struct Step {
    long long advanceMs; // before the attempt
    const char* user;
    const char* password;
    Answer answer;
    // Repeats follow each other with no time between them, since the clock advances once per step.
    int times = 1;
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

} // namespace

namespace {

// In the doubling scenario, three failures at 0 ms block the ID until 1000. A failure then blocks
// it until 3000, and the next one until 7000. The failure at 7000 would double the delay to 8000
// ms, but the limit holds it at 4000, so the right password works at 11000. Throttled attempts in
// between do not lengthen a delay. All requests share the loopback address, so the failures of
// every ID in a scenario also count towards the address limit of six.
const std::vector<Scenario> SCENARIOS = {
    {"failures below the threshold leave the right password working",
     {{0, "alice", "x", Wrong, 2}, {0, "alice", "alice-pw", SignedIn}}},
    {"at the threshold even the right password waits out the delay",
     {{0, "alice", "x", Wrong, 3}, {0, "alice", "alice-pw", Throttled},
      {999, "alice", "alice-pw", Throttled}, {1, "alice", "alice-pw", SignedIn}}},
    {"each further failure doubles the delay, up to the longest",
     {{0, "alice", "x", Wrong, 3}, {1000, "alice", "x", Wrong}, {1999, "alice", "alice-pw", Throttled},
      {1, "alice", "x", Wrong}, {3999, "alice", "x", Throttled}, {1, "alice", "x", Wrong},
      {3999, "alice", "x", Throttled}, {1, "alice", "alice-pw", SignedIn}}},
    {"a success clears the ID's failures",
     {{0, "alice", "x", Wrong, 2}, {0, "alice", "alice-pw", SignedIn}, {0, "alice", "x", Wrong, 2},
      {0, "alice", "alice-pw", SignedIn}}},
    {"unknown IDs are counted like known ones",
     {{0, "mallory", "x", Wrong, 3}, {0, "mallory", "x", Throttled}, {1000, "mallory", "x", Wrong}}},
    {"one ID's delay leaves other IDs alone",
     {{0, "alice", "x", Wrong, 3}, {0, "bob", "bob-pw", SignedIn}, {0, "alice", "alice-pw", Throttled}}},
    {"failures for many IDs from one address throttle the address",
     {{0, "u1", "x", Wrong}, {0, "u2", "x", Wrong}, {0, "u3", "x", Wrong}, {0, "u4", "x", Wrong},
      {0, "u5", "x", Wrong}, {0, "u6", "x", Wrong}, {0, "bob", "bob-pw", Throttled},
      {1000, "bob", "bob-pw", SignedIn}}},
    {"a success leaves the address's count",
     {{0, "u1", "x", Wrong}, {0, "u2", "x", Wrong}, {0, "u3", "x", Wrong}, {0, "u4", "x", Wrong},
      {0, "u5", "x", Wrong}, {0, "bob", "bob-pw", SignedIn}, {0, "u6", "x", Wrong},
      {0, "alice", "alice-pw", Throttled}}},
    {"failures long past are forgotten",
     {{0, "alice", "x", Wrong, 2}, {60000, "alice", "x", Wrong, 2}, {0, "alice", "alice-pw", SignedIn}}},
};

class SignInThrottleOverHttp : public ::testing::TestWithParam<Scenario> {};

} // namespace

// Wrong and Throttled must look alike to the client; Throttled costs no
// password check.
TEST_P(SignInThrottleOverHttp, SlowsGuessingPerIdAndPerAddress)
{
    const Scenario& scenario = GetParam();
    TestSite site;
    // The reference body comes from a server without the test limits. That server is gone when the
    // lambda returns, before its data folder is deleted.
    const std::string wrongBody = [&] {
        RunningServer plain(site);
        return ApiClient(plain).get("init.php", {{"userID", "alice"}, {"password", "x"}})->body;
    }();
    // The throttled server starts with a fresh data folder and takes nothing over from the
    // reference run.
    std::filesystem::remove_all(site.data());
    ManualClock clock;
    RunningServer server(site, [&](ServerSettings& settings) {
        settings.signInLimits = testLimits();
        settings.signInClock = clock.clock();
    });
    ApiClient api(server);
    int attempt = 0;
    for (const auto& step : scenario.steps) {
        clock.advance(std::chrono::milliseconds(step.advanceMs));
        for (int i = 0; i < step.times; ++i) {
            ++attempt;
            // The counter is read before and after the request, so the difference is what this one
            // attempt cost.
            const auto checks = server.server().accounts().passwordChecks();
            const auto reply = api.get("init.php", {{"userID", step.user}, {"password", step.password}});
            ASSERT_TRUE(reply) << "attempt " << attempt;
            const auto checked = server.server().accounts().passwordChecks() - checks;
            EXPECT_EQ(ResultDocument::of(reply->body).succeeded(), step.answer == SignedIn) << "attempt " << attempt;
            if (step.answer != SignedIn) {
                EXPECT_EQ(reply->body, wrongBody) << "attempt " << attempt;
            }
            // An unknown ID such as mallory must cost one check too, just like a known one with a
            // wrong password.
            EXPECT_EQ(checked, step.answer == Throttled ? 0u : 1u) << "attempt " << attempt;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SignInThrottleOverHttp, ::testing::ValuesIn(SCENARIOS),
                         [](const auto& info) {
                             // Test names may hold only letters and digits here, so blanks and
                             // apostrophes start a new capital and other marks are dropped: "a
                             // success clears the ID's failures" becomes
                             // ASuccessClearsTheIDSFailures.
                             std::string name;
                             bool upper = true;
                             for (const char* c = info.param.name; *c; ++c) {
                                 if (*c == ' ' || *c == '\'') {
                                     upper = true;
                                 } else if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += upper ? static_cast<char>(std::toupper(*c)) : *c;
                                     upper = false;
                                 }
                             }
                             return name;
                         });

TEST(SignInThrottleLog, TellsAThrottledAttemptWithoutNamingIt)
{
    TestSite site;
    ManualClock clock;
    RunningServer server(site, [&](ServerSettings& settings) {
        settings.signInLimits = testLimits();
        settings.signInClock = clock.clock();
    });
    ApiClient api(server);
    // Three failures reach the threshold, so the fourth attempt is the one logged as throttled.
    for (int i = 0; i < 4; ++i)
        api.signIn("alice", "wrong-pw-" + std::to_string(i));
    const std::string log = server.logText();
    EXPECT_NE(log.find("init.php GET: error 20001, throttled"), std::string::npos) << log;
    EXPECT_EQ(log.find("alice"), std::string::npos) << log;
}

// The parts the loopback client cannot show: other addresses, attempts that
// run at once, and the bound on remembered records.
TEST(SignInThrottle, KeepsAddressesApart)
{
    ManualClock clock;
    SignInThrottle throttle(testLimits(), clock.clock());
    // Six different IDs fail once each, which uses up the address limit while every ID stays below
    // its own.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(throttle.admit("u" + std::to_string(i), "10.0.0.1"));
        throttle.settle("u" + std::to_string(i), "10.0.0.1", SignInThrottle::Outcome::Failed);
    }
    EXPECT_FALSE(throttle.admit("carol", "10.0.0.1"));
    EXPECT_TRUE(throttle.admit("carol", "10.0.0.2"));
}

TEST(SignInThrottle, CountsAttemptsInFlightAgainstWhatIsLeft)
{
    ManualClock clock;
    SignInThrottle throttle(testLimits(), clock.clock());
    // None of these is settled yet, but each holds one of the three failures the ID has left. The
    // fourth is refused even from another address.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(throttle.admit("dave", "10.0.0.3")) << i;
    EXPECT_FALSE(throttle.admit("dave", "10.0.0.4"));
    // Unchecked gives the place back without counting a failure, so one more attempt fits.
    throttle.settle("dave", "10.0.0.3", SignInThrottle::Outcome::Unchecked);
    EXPECT_TRUE(throttle.admit("dave", "10.0.0.4"));
    // Past the threshold one attempt at a time is checked once the delay is over.
    for (int i = 0; i < 3; ++i)
        throttle.settle("dave", i == 2 ? "10.0.0.4" : "10.0.0.3", SignInThrottle::Outcome::Failed);
    clock.advance(1000ms);
    EXPECT_TRUE(throttle.admit("dave", "10.0.0.5"));
    EXPECT_FALSE(throttle.admit("dave", "10.0.0.6"));
}

TEST(SignInThrottle, RemembersABoundedNumberOfRecords)
{
    ManualClock clock;
    SignInThrottle::Limits limits = testLimits();
    limits.records = 2;
    SignInThrottle throttle(limits, clock.clock());
    for (const char* user : {"u1", "u2"}) {
        ASSERT_TRUE(throttle.admit(user, "10.0.0.1"));
        throttle.settle(user, "10.0.0.1", SignInThrottle::Outcome::Failed);
    }
    // Full of live records: refused rather than forgetting someone's failures.
    EXPECT_FALSE(throttle.admit("u3", "10.0.0.1"));
    // After forgetAfter the old records no longer count as live and make room for u3.
    clock.advance(60000ms);
    EXPECT_TRUE(throttle.admit("u3", "10.0.0.1"));
}
