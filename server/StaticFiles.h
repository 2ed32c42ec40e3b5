#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
}

// The site root, served read-only. Every path resolves inside the root: ".."
// segments are refused and links that lead out of it are not followed.
class StaticFiles {
public:
    explicit StaticFiles(std::filesystem::path root);

    // Answers the request (200, 206, 404 or 416); returns the status for the log.
    int serve(const httplib::Request& request, httplib::Response& response) const;

    // The file a decoded request path names, when it lies inside the root.
    std::optional<std::filesystem::path> resolve(std::string_view requestPath) const;

private:
    std::filesystem::path _root;
};
