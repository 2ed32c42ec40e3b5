/*
 * Starts a program with pipes on its three standard streams and lets a test talk to it, signal it
 * and collect its exit status. Output is buffered so that it can be handed out line by line under
 * a time limit. Ending is tracked in one flag, which wait sets and the destructor reads.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

extern char** environ;

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args)
{
    int in[2], out[2], err[2];
    // Close-on-exec keeps the child from inheriting the original pipe ends; the copies made by
    // dup2 stay open. Otherwise the child would hold the write end of its own input and never see
    // it end.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends, or reads would never reach the end of the output.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    _in = in[1];
    _out = out[0];
    _err = err[0];
    if (rc != 0)
        throw std::runtime_error("cannot start " + program);
}

ChildProcess::~ChildProcess()
{
    // A child not yet waited for is killed and reaped, so no test leaves a process behind.
    if (!_ended) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
    for (int fd : {_in, _out, _err}) {
        if (fd >= 0)
            close(fd);
    }
}

void ChildProcess::writeInput(const std::string& text)
{
    if (write(_in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot write to the child");
}

void ChildProcess::closeInput()
{
    close(_in);
    _in = -1;
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // One read may bring several lines, so the buffer is served before the pipe is asked
        // again.
        if (const auto newline = _outBuffer.find('\n'); newline != std::string::npos) {
            std::string line = _outBuffer.substr(0, newline);
            _outBuffer.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd fd{_out, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check, which decides whether
        // to stop.
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(_out, buffer, sizeof buffer);
        // A last piece without a line break stays in the buffer and is not returned.
        if (got <= 0)
            return std::nullopt;
        _outBuffer.append(buffer, static_cast<std::size_t>(got));
    }
}

void ChildProcess::signal(int number)
{
    kill(_pid, number);
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
            _ended = true;
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The pid may be reused once reaped, so the destructor must not signal it.
    _ended = true;
    // A child ended by a signal has no exit status and gives none as well.
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

// Blocks until every write end of the pipe is closed, so call it after the child has ended. The
// text is used up by reading; a second call returns an empty string.
std::string ChildProcess::errors()
{
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(_err, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}
