/*
 * Passes the callbacks to the pending answer and keeps the filters, which stay readable after
 * close().
 */
#include "runtime/platform/ScriptedFileChooser.h"

namespace rt {

void ScriptedFileChooser::browse(const std::vector<FileFilter>& filters, Chosen chosen, Cancelled cancelled) {
    pending_.open(std::move(chosen), std::move(cancelled));
    filters_ = filters;
}

void ScriptedFileChooser::close() { pending_.close(); }

} // namespace rt
