#pragma once

#include "runtime/platform/FileChooser.h"
#include "runtime/platform/ScriptedAnswer.h"

#include <optional>

namespace rt {

// A file chooser that the test answers: it records what was asked and
// answers when the test chooses or cancels.
class ScriptedFileChooser : public FileChooser {
public:
    void browse(const std::vector<FileFilter>& filters, Chosen chosen, Cancelled cancelled = {}) override;
    void close() override;
    bool isOpen() const override { return pending_.isOpen(); }

    int browseCount() const { return pending_.openCount(); }
    const std::vector<FileFilter>& filters() const { return filters_; }

    // Answer as the user; false when nothing is open.
    bool choose(const std::string& path) { return pending_.answer(path); }
    bool cancel() { return pending_.cancel(); }

private:
    std::vector<FileFilter> filters_;
    ScriptedAnswer<std::string> pending_;
};

} // namespace rt
