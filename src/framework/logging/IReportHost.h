#pragma once

#include <string>

// What the error reporter needs of the platform: whether it can show prompts,
// a prompt, and a way to quit. The entry object provides it.
class IReportHost {
public:
    virtual ~IReportHost() = default;
    virtual bool arePlatformReady() const = 0;
    virtual void prompt(const std::string& text) = 0;
    // Ends the program with that exit status (non-zero after a fatal report).
    virtual void exitProgram(int status) = 0;
};
