#pragma once

#include "runtime/platform/FileChooser.h"

#include <optional>

namespace rt {

// A file chooser that the test answers: it records what was asked and
// answers when the test chooses or cancels.
class ScriptedFileChooser : public FileChooser {
public:
    void browse(const std::vector<FileFilter>& filters, Chosen chosen, Cancelled cancelled = {}) override;
    void close() override;
    bool isOpen() const override { return open_; }

    int browseCount() const { return browses_; }
    const std::vector<FileFilter>& filters() const { return filters_; }

    // Answer as the user; false when nothing is open.
    bool choose(const std::string& path);
    bool cancel();

private:
    bool open_ = false;
    int browses_ = 0;
    std::vector<FileFilter> filters_;
    Chosen chosen_;
    Cancelled cancelled_;
};

} // namespace rt
