#pragma once

#include "framework/platform/IFileBrowser.h"

#include <cstdint>
#include <memory>

namespace rt {
class FileChooser;
}

// The system's chooser of one file to open, titled "Open", starting at the
// desktop folder. Only the filters are used.
class FileBrowserAndroid : public IFileBrowser {
public:
    FileBrowserAndroid() = default;
    ~FileBrowserAndroid() override;

    // Make it with std::make_shared: the chooser answers through a weak reference.
    void browseFile(std::optional<Filters> filters = std::nullopt, std::optional<std::string> defaultExt = std::nullopt,
                    std::optional<std::string> fileName = std::nullopt, int flag = 0,
                    bool keepFileReference = false) override;

private:
    std::shared_ptr<rt::FileChooser> chooser_;
    // Answers of a chooser that was replaced are not heard.
    std::uint64_t choice_ = 0;
};
