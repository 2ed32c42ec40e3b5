#include "runtime/platform/ScriptedFileChooser.h"

namespace rt {

void ScriptedFileChooser::browse(const std::vector<FileFilter>& filters, Chosen chosen, Cancelled cancelled) {
    close();
    ++browses_;
    open_ = true;
    filters_ = filters;
    chosen_ = std::move(chosen);
    cancelled_ = std::move(cancelled);
}

void ScriptedFileChooser::close() {
    open_ = false;
    chosen_ = {};
    cancelled_ = {};
}

bool ScriptedFileChooser::choose(const std::string& path) {
    if (!open_) return false;
    auto chosen = std::move(chosen_);
    close();
    if (chosen) chosen(path);
    return true;
}

bool ScriptedFileChooser::cancel() {
    if (!open_) return false;
    auto cancelled = std::move(cancelled_);
    close();
    if (cancelled) cancelled();
    return true;
}

} // namespace rt
