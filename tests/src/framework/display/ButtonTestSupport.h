#pragma once

// Shared by the button tests: what a command's listeners hear, and vetoes.

#include "app/commander.h"
#include "framework/events/CommandEvent.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ui_test {

// Hears one command: each state with "!" when cancelable; vetoes the states
// it is told to, and runs `also` after.
struct CommandLog {
    std::string command;
    std::vector<std::string> heard;
    std::set<std::string> veto;
    std::function<void(CommandEvent&)> also;

    explicit CommandLog(std::string name) : command(std::move(name)) {
        commander::addCommandListener(command, rt::ListenerId{this, "log"}, [this](CommandEvent& e) {
            heard.push_back(e.state + (e.cancelable() ? "!" : ""));
            if (veto.count(e.state)) e.preventDefault();
            if (also) also(e);
        });
    }
    ~CommandLog() { commander::removeCommandListener(command, rt::ListenerId{this, "log"}); }
    CommandLog(const CommandLog&) = delete;
    CommandLog& operator=(const CommandLog&) = delete;
};

} // namespace ui_test
