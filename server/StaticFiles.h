#pragma once

#include "TransferPace.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
}

// The site root, served read-only. Every path resolves inside the root: ".."
// segments are refused and links that lead out of it are not followed.
// Replies may be held to a byte rate (`--static-rate`).
class StaticFiles {
public:
    // bytesPerSecond 0: at full speed.
    explicit StaticFiles(std::filesystem::path root, std::size_t bytesPerSecond = 0);

    // Answers the request (200, 206, 404 or 416); returns the status for the log.
    int serve(const httplib::Request& request, httplib::Response& response) const;

    // The file a decoded request path names, when it lies inside the root.
    std::optional<std::filesystem::path> resolve(std::string_view requestPath) const;

    // Paced replies end at once; safe from any thread.
    void stop();

private:
    std::filesystem::path _root;
    std::shared_ptr<TransferPace> _pace;
};
