#pragma once

#include "framework/logging/IReportHost.h"

#include <memory>

class ILocal;

// What the error reporter asks of the platform, answered by the platform
// object: whether prompts can be shown, the prompt itself, and quitting.
class ReaderReportHost final : public IReportHost {
public:
    explicit ReaderReportHost(std::weak_ptr<ILocal> local) : local_(std::move(local)) {}

    bool arePlatformReady() const override;
    void prompt(const std::string& text) override;
    // Quits at once; the process ends with that status.
    void exitProgram(int status) override;

    // The status the process ends with (main hands it to Qt).
    static int exitStatus() { return exitStatus_; }

private:
    std::weak_ptr<ILocal> local_;
    static int exitStatus_;
};
