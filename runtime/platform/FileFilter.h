#pragma once

#include <string>
#include <vector>

namespace rt {

// One choice of a file chooser: a description and its patterns separated by
// ";", a trailing ";" allowed ("IMAGE", "*.jpg;*.png;").
struct FileFilter {
    std::string description;
    std::string patterns;

    std::vector<std::string> patternList() const;
    // The chooser's own form: "IMAGE (*.jpg *.png)"; no patterns means every file.
    std::string nameFilter() const;
};

} // namespace rt
