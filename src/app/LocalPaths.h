#pragma once

#include "framework/utils/XmlDocument.h"

#include <string>
#include <string_view>

// Path handling and the launch line of the tablet. Relative paths are left
// relative: the platform resolves them against the application's own folder.
class LocalPaths {
public:
    LocalPaths() = delete;

    // "/...", a drive letter ("c:..."), "\\\\...", "file:///..." or "http..." (any case).
    static bool areAbsolutePath(std::string_view path);
    // appPath (here "") before a relative path; an absolute one unchanged.
    static std::string toAbsolutePath(std::string_view path);
    // Backslashes become slashes, then toAbsolutePath.
    static std::string validatePath(std::string_view path);
    // The text after the last "/", or the whole path.
    static std::string getFileName(std::string_view path);

    // <params> with one child per blank-separated token: "name=value" as
    // <name>value</name> (text after a second "=" dropped), anything else
    // named by its position. The tablet's launch line is empty.
    static XmlDocument getInitStatus(std::string_view launchLine = {});
};
