#pragma once

#include <functional>
#include <string>

namespace rt {

// Opens web and mail addresses outside the application: the system browser
// for http and https, the mail program for mailto. Every other address is
// refused, so a link in a document cannot start programs or open files.
class SystemBrowser {
public:
    enum class Result { Opened, Refused, Failed };

    static Result openURL(const std::string& address);
    static bool isAllowed(const std::string& address);

    // Tests see the addresses instead of the system; an empty opener gives
    // them back to the system.
    using Opener = std::function<bool(const std::string&)>;
    static void setOpener(Opener opener);
};

} // namespace rt
