// content-server: the demo stand-in for the content provider's web API.
#include "Accounts.h"
#include "ContentServer.h"
#include "Log.h"
#include "Options.h"
#include "Sessions.h"
#include "SqliteStatement.h"
#include "Store.h"

#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <thread>

namespace {

// Reads one line from standard input. On a terminal it prompts and turns echo off meanwhile; from
// a pipe it takes the first line without a prompt. The prompt goes to stderr, which keeps stdout
// for results.
std::string readPassword()
{
    const bool terminal = isatty(STDIN_FILENO) == 1;
    termios saved{};
    if (terminal && tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::cerr << "password: " << std::flush;
    }
    std::string password;
    std::getline(std::cin, password);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << '\n';
    }
    // Input with Windows line ends leaves a carriage return after getline: "secret\r" becomes
    // "secret", so the same password typed later still matches.
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return password;
}

int addUser(const Options& options)
{
    // Opened before the password is asked for, so a storage error shows up first. The name is
    // judged later: readPassword() runs before accounts.addUser() is entered, so a bad name is
    // reported after the prompt.
    Store store(options.data);
    Accounts accounts(store);
    switch (accounts.addUser(options.userName, readPassword())) {
    case Accounts::AddResult::Added:
        std::cout << "added user " << options.userName << '\n';
        return 0;
    case Accounts::AddResult::Exists:
        std::cerr << "content-server: user " << options.userName << " exists already\n";
        return 1;
    case Accounts::AddResult::BadName:
        std::cerr << "content-server: a user name must not be empty nor hold ':' or line breaks\n";
        return 1;
    case Accounts::AddResult::BadPassword:
        std::cerr << "content-server: the password must not be empty\n";
        return 1;
    }
    return 1;
}

int expireSessions(const Options& options)
{
    Store store(options.data);
    Sessions sessions(store, options.sessionIdleSeconds);
    std::cout << "ended " << sessions.expireAll() << " session(s)\n";
    return 0;
}

int serve(const Options& options)
{
    // Signals wait for one thread of their own; the request threads never see them.
    // A shell starts background jobs with SIGINT ignored, which would discard it.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the mask of the thread that starts it, so the signals are blocked
    // before the server and the waiter exist. A thread started earlier could receive SIGINT and
    // end the process at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of killing
    // the process.
    signal(SIGPIPE, SIG_IGN);

    Log log(std::cerr);
    ServerSettings settings;
    settings.site = options.site;
    settings.data = options.data;
    settings.host = options.host;
    settings.port = options.port;
    settings.sessionIdleSeconds = options.sessionIdleSeconds;
    settings.uploadLimit = options.uploadLimit;
    // From KiB to bytes: 64 becomes 65536, and 0 stays 0.
    settings.staticBytesPerSecond = options.staticRateKiB * 1024u;
    ContentServer server(settings, log);
    // Comes before the waiter thread is started, so this early return has nothing to join, and the
    // address is announced only once the port is held.
    if (server.bind() < 0) {
        std::cerr << "content-server: cannot listen on " << options.host << " port " << options.port << '\n';
        return 1;
    }
    if (!ContentServer::isLoopback(options.host)) {
        std::cerr << "\n"
                     "  WARNING: listening on " << options.host << ", which is not a loopback address.\n"
                     "  Other machines can reach this server, and the sign-in carries the password\n"
                     "  in plain text in its query. Use it on a trusted network only.\n\n";
    }
    // std::endl flushes, so a program that reads this line through a pipe sees it at once.
    std::cout << "listening on " << server.url() << std::endl;

    std::thread waiter([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    });
    const bool ok = server.run();
    // When listening ended by itself, wake the waiter so that it can finish.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // The waiter uses `server` and `stopSignals` by reference, so it has to end before they go out
    // of scope. Until this join its handle stays valid, which allows the pthread_kill above even
    // when a signal has already ended the waiter.
    waiter.join();
    log.write("stopped");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = Options::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "content-server: " << error << "\n\n" << Options::usage();
        // Exit status 2 means a command line that could not be parsed; 1 means that the command
        // itself failed.
        return 2;
    }
    try {
        switch (options->command) {
        case Options::Command::Help:
            std::cout << Options::usage();
            return 0;
        case Options::Command::Serve:
            return serve(*options);
        case Options::Command::AddUser:
            return addUser(*options);
        case Options::Command::ExpireSessions:
            return expireSessions(*options);
        }
    } catch (const std::exception& e) {
        // Storage errors end up here: a symbolic link in the data folder, for example, makes the
        // Store constructor throw, and its message becomes the output, with status 1.
        std::cerr << "content-server: " << e.what() << '\n';
        return 1;
    }
    return 1;
}
