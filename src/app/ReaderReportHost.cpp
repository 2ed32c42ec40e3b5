/*
 * Holds the platform object only weakly: once it is gone, the host reads as not ready and quitting
 * just records the status.
 */
#include "app/ReaderReportHost.h"

#include "app/AlertBox.h"
#include "framework/platform/ILocal.h"

int ReaderReportHost::exitStatus_ = 0;

bool ReaderReportHost::arePlatformReady() const {
    auto local = local_.lock();
    return local && local->arePlatformReady();
}

void ReaderReportHost::prompt(const std::string& text) { AlertBox::prompt(text); }

void ReaderReportHost::exitProgram(int status) {
    // Zero never overwrites an earlier failure status.
    if (status != 0) exitStatus_ = status;
    if (auto local = local_.lock()) local->exitProgram();
}
