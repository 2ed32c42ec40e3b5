#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The command line of content-server: one command and its settings.
class Options {
public:
    enum class Command { Serve, AddUser, ExpireSessions, Help };

    static constexpr int DEFAULT_PORT = 8750;
    static constexpr long DEFAULT_SESSION_IDLE = 1800;
    static constexpr std::size_t DEFAULT_UPLOAD_LIMIT = 32u * 1024u * 1024u;
    static constexpr std::size_t MAX_STATIC_RATE_KIB = 1024u * 1024u;

    // Fails with a one-line reason in `error`.
    static std::optional<Options> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();

    Command command = Command::Help;
    std::filesystem::path site;
    std::filesystem::path data;
    std::string host = "127.0.0.1";
    int port = DEFAULT_PORT;
    long sessionIdleSeconds = DEFAULT_SESSION_IDLE;
    std::size_t uploadLimit = DEFAULT_UPLOAD_LIMIT;
    std::size_t staticRateKiB = 0; // 0: static files at full speed
    std::string userName; // adduser
};
