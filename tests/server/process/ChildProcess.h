#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A program started with pipes on its standard streams.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void writeInput(const std::string& text);
    void closeInput();
    // The next line of standard output, without its line break; none at the
    // end of the output or after the timeout.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    void signal(int number);
    // The exit status, or none when it did not end in time (it is then killed).
    std::optional<int> wait(std::chrono::milliseconds timeout);
    // Whatever it wrote to standard error, once it has ended.
    std::string errors();

private:
    pid_t _pid = -1;
    int _in = -1;
    int _out = -1;
    int _err = -1;
    std::string _outBuffer;
    bool _ended = false;
};
