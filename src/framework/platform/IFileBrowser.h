#pragma once

#include "runtime/core/EventDispatcher.h"
#include "runtime/platform/FileFilter.h"

#include <optional>
#include <string>
#include <vector>

// A file choice: browseFile opens the chooser; BrowseEvent "returnPath"
// follows once the user has chosen a file. A cancelled choice announces
// nothing.
class IFileBrowser : public rt::EventDispatcher {
public:
    // Each a description and its patterns separated by ";" ("MP3", "*.mp3;").
    using Filters = std::vector<rt::FileFilter>;

    virtual void browseFile(std::optional<Filters> filters = std::nullopt,
                            std::optional<std::string> defaultExt = std::nullopt,
                            std::optional<std::string> fileName = std::nullopt, int flag = 0,
                            bool keepFileReference = false) = 0;
};
