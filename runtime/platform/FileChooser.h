#pragma once

#include "runtime/platform/FileFilter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

// The system's chooser of one file to open. browse() returns at once; later
// exactly one of the callbacks runs, unless close() or the chooser's
// destruction comes first. A new browse() closes the one before.
class FileChooser {
public:
    static constexpr const char* TITLE = "Open";
    using Chosen = std::function<void(const std::string& path)>;
    using Cancelled = std::function<void()>;

    virtual ~FileChooser() = default;
    virtual void browse(const std::vector<FileFilter>& filters, Chosen chosen, Cancelled cancelled = {}) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // A new chooser: the system's, or what a test put in its place.
    static std::shared_ptr<FileChooser> create();
    using Factory = std::function<std::shared_ptr<FileChooser>()>;
    static void setFactory(Factory factory);
};

} // namespace rt
