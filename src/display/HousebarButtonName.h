#pragma once

#include <string_view>

// The names of the title bar's buttons.
class HousebarButtonName {
public:
    HousebarButtonName() = delete;

    // Asks the flow for the bookshelf.
    static constexpr const char* HOME = "home";
    // Open the publisher's links in the system browser.
    static constexpr const char* WEBSITE = "website";
    static constexpr const char* HELP = "help";
    // Window buttons of a desktop build; they do nothing in the bar.
    static constexpr const char* MINIMIZE = "minimize";
    static constexpr const char* SIZE = "size";
    static constexpr const char* CLOSE = "close";

    static bool isValidName(std::string_view name) {
        for (std::string_view valid : {HOME, WEBSITE, HELP, MINIMIZE, SIZE, CLOSE})
            if (name == valid) return true;
        return false;
    }
};
