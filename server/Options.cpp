/*
 * Turns the command line into checked options. The command comes first and decides which flags are
 * allowed; the flags follow as pairs of name and value, and the required ones are checked at the
 * end. On failure parse() returns nothing and puts the reason in `error`.
 */
#include "Options.h"

#include <charconv>
#include <limits>

namespace {

// Accepts the text only if all of it is a number in range: "80x" fails because parsing stops
// before the end, and a leading "+" or blank fails too. `out` is left alone on failure. The limits
// and `out` must have the same type for the template to resolve, hence 1L and std::size_t{1} in
// the calls.
template <typename Number>
bool readNumber(const std::string& text, Number min, Number max, Number& out)
{
    Number value{};
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < min || value > max)
        return false;
    out = value;
    return true;
}

} // namespace

std::string Options::usage()
{
    return "usage:\n"
           "  content-server serve --site DIR --data DIR [--host ADDRESS] [--port N]\n"
           "                       [--session-idle SECONDS] [--upload-limit BYTES]\n"
           "                       [--static-rate KIB_PER_S]\n"
           "  content-server adduser NAME --data DIR   (password on standard input)\n"
           "  content-server expire-sessions --data DIR\n";
}

std::optional<Options> Options::parse(const std::vector<std::string>& args, std::string& error)
{
    Options options;
    // Returns the defaults before any check, so asking for help does not require --data.
    if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h")
        return options;

    const std::string& command = args[0];
    std::size_t next = 1;
    if (command == "serve") {
        options.command = Command::Serve;
    } else if (command == "adduser") {
        options.command = Command::AddUser;
        // Refusing a leading "--" keeps "adduser --data DIR" from creating a user called "--data".
        if (args.size() < 2 || args[1].empty() || args[1].starts_with("--")) {
            error = "adduser needs a user name";
            return std::nullopt;
        }
        options.userName = args[1];
        next = 2;
    } else if (command == "expire-sessions") {
        options.command = Command::ExpireSessions;
    } else {
        error = "unknown command \"" + command + "\"";
        return std::nullopt;
    }

    const bool serving = options.command == Command::Serve;
    // Steps over name and value together. A repeated flag overwrites the earlier value.
    for (std::size_t i = next; i < args.size(); i += 2) {
        const std::string& flag = args[i];
        // Checked before the flag is recognised, so an unknown flag at the very end is reported as
        // lacking a value.
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[i + 1];
        if (flag == "--data") {
            options.data = value;
        } else if (serving && flag == "--site") {
            options.site = value;
        } else if (serving && flag == "--host") {
            options.host = value;
        } else if (serving && flag == "--port") {
            if (!readNumber(value, 0, 65535, options.port)) {
                error = "--port takes a number from 0 to 65535";
                return std::nullopt;
            }
        } else if (serving && flag == "--session-idle") {
            // The upper limit is half the type's range, so even twice the accepted value does not
            // overflow.
            if (!readNumber(value, 1L, std::numeric_limits<long>::max() / 2, options.sessionIdleSeconds)) {
                error = "--session-idle takes a positive number of seconds";
                return std::nullopt;
            }
        } else if (serving && flag == "--upload-limit") {
            if (!readNumber(value, std::size_t{1}, std::numeric_limits<std::size_t>::max() / 2,
                            options.uploadLimit)) {
                error = "--upload-limit takes a positive number of bytes";
                return std::nullopt;
            }
        } else if (serving && flag == "--static-rate") {
            if (!readNumber(value, std::size_t{1}, MAX_STATIC_RATE_KIB, options.staticRateKiB)) {
                error = "--static-rate takes a number of KiB per second from 1 to " +
                        std::to_string(MAX_STATIC_RATE_KIB);
                return std::nullopt;
            }
        } else {
            // Flags meant for serve land here under the other commands: "adduser bob --port 80
            // --data DIR" reports --port as unknown for adduser.
            error = "unknown option " + flag + " for " + command;
            return std::nullopt;
        }
    }

    // Checked after the loop, so the flags may come in any order. An empty value counts as
    // missing.
    if (options.data.empty()) {
        error = command + " needs --data DIR";
        return std::nullopt;
    }
    if (serving && options.site.empty()) {
        error = "serve needs --site DIR";
        return std::nullopt;
    }
    // An explicit empty --host ends here.
    if (serving && options.host.empty()) {
        error = "--host needs an address";
        return std::nullopt;
    }
    return options;
}
