/*
 * Checks the command bus: who hears a dispatched command, in which order, and when a veto turns
 * the result to false. Listener objects write what they hear into one shared list, so a single
 * comparison covers both content and order. The fixture notes the bus's registrations before a
 * test and compares them afterwards, so each test has to take off the listeners it put on.
 */
#include "app/commander.h"
#include "framework/events/Commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A listener that records what it hears and vetoes when told to.
struct Listener {
    std::string name;
    std::vector<std::string>* heard;
    bool veto = false;
    void handle(CommandEvent& e) {
        EXPECT_FALSE(e.bubbles());
        EXPECT_FALSE(e.id.has_value());
        heard->push_back(name + ":" + e.type() + ":" + e.state + (e.cancelable() ? ":cancelable" : ""));
        // Called even when the event is not cancelable; the cases below show that the result then
        // stays true.
        if (veto) e.preventDefault();
    }
    // The bus is given this object's address, so off() has to be called before the listener goes
    // out of scope.
    void on(const std::string& command) { commander::addCommandListener(command, this, &Listener::handle); }
    void off(const std::string& command) { commander::removeCommandListener(command, this, &Listener::handle); }
};

class CommanderTest : public ::testing::Test {
protected:
    // The bus outlives every test: each must leave it as it found it.
    void TearDown() override { EXPECT_EQ(commander::registrations(), before); }
    // Filled while the fixture is constructed, before the test body can register anything.
    std::vector<std::pair<std::string, const void*>> before = commander::registrations();
    std::vector<std::string> heard;
};

} // namespace

// The expected result is false just where cancelable and veto are both true; the state makes no
// difference.
TEST_F(CommanderTest, VetoOnlyCountsWhenCancelable) {
    const struct {
        const char* state;
        bool cancelable;
        bool veto;
        bool result;
    } cases[] = {
        {CommandState::EXECUTE, true, false, true},
        {CommandState::EXECUTE, true, true, false},
        {CommandState::EXECUTE, false, true, true},
        {CommandState::CANCEL, false, true, true},
        {CommandState::STANDBY, true, true, false},
        {CommandState::STANDBY, true, false, true},
        {CommandState::REST, true, true, false},
        {CommandState::REST, false, true, true},
    };
    Listener first{"first", &heard};
    Listener second{"second", &heard};
    first.on(Commands::PAGE_MODE_SINGLE);
    second.on(Commands::PAGE_MODE_SINGLE);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + (c.cancelable ? " cancelable" : "") + (c.veto ? " vetoed" : ""));
        heard.clear();
        first.veto = c.veto;
        EXPECT_EQ(commander::dispatchCommand(Commands::PAGE_MODE_SINGLE, c.state, c.cancelable), c.result);
        // A veto does not stop the later listeners from hearing it.
        const std::string suffix = std::string(":pageModeSingle:") + c.state + (c.cancelable ? ":cancelable" : "");
        // Order counts: first was registered first and must be heard first, also when it vetoes.
        EXPECT_EQ(heard, (std::vector<std::string>{"first" + suffix, "second" + suffix}));
    }
    first.off(Commands::PAGE_MODE_SINGLE);
    second.off(Commands::PAGE_MODE_SINGLE);
}

TEST_F(CommanderTest, DefaultsToExecuteNotCancelableAndNobodyListeningIsTrue) {
    EXPECT_TRUE(commander::dispatchCommand(Commands::ZOOM_BY_MOUSE_POINT, CommandState::EXECUTE, true));
    Listener vetoing{"v", &heard, true};
    vetoing.on(Commands::GOTO_HOME);
    // The listener vetoes, yet the result is true, because a dispatch without further arguments is
    // not cancelable.
    EXPECT_TRUE(commander::dispatchCommand(Commands::GOTO_HOME));
    EXPECT_EQ(heard, std::vector<std::string>{"v:gotoHome:execute"});
    vetoing.off(Commands::GOTO_HOME);
}

TEST_F(CommanderTest, OneRegistrationPerListenerAndName) {
    Listener a{"a", &heard};
    Listener b{"b", &heard};
    a.on(Commands::TOUR_NEXT);
    a.on(Commands::TOUR_NEXT);
    b.on(Commands::TOUR_NEXT);
    a.on(Commands::TOUR_RESET);
    auto registered = commander::registrations();
    // Drops the entries that were there before the test. This relies on new registrations being
    // added at the end.
    registered.erase(registered.begin(), registered.begin() + static_cast<std::ptrdiff_t>(before.size()));
    // Four calls of on() leave three entries: the repeated one for a and tourNext adds nothing, so
    // a also hears that command once below.
    EXPECT_EQ(registered, (std::vector<std::pair<std::string, const void*>>{
                              {"tourNext", &a}, {"tourNext", &b}, {"tourReset", &a}}));

    commander::dispatchCommand(Commands::TOUR_NEXT);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:tourNext:execute", "b:tourNext:execute"}));

    // Removing one name leaves the listener's other registration.
    a.off(Commands::TOUR_NEXT);
    heard.clear();
    commander::dispatchCommand(Commands::TOUR_NEXT);
    commander::dispatchCommand(Commands::TOUR_RESET);
    // Now b alone hears tourNext, while a still hears tourReset.
    EXPECT_EQ(heard, (std::vector<std::string>{"b:tourNext:execute", "a:tourReset:execute"}));
    b.off(Commands::TOUR_NEXT);
    a.off(Commands::TOUR_RESET);
}
