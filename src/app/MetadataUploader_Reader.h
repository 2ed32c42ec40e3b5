#pragma once

#include "framework/platform/IUploader.h"

#include <memory>
#include <string>

struct WebApiContext;

// Saves one book's profile document with "saveBookMetadata.php"; announces
// "complete" when the server took it, "error" when the transfer failed.
class MetadataUploader_Reader : public IUploader {
public:
    explicit MetadataUploader_Reader(std::shared_ptr<const WebApiContext> context) : context_(std::move(context)) {}

    // Make it with std::make_shared: the transfer holds it until the reply.
    void upload(const std::string& isbn, const std::string& dataID, const std::string& profile);

    std::optional<std::string> fileName() const override { return std::nullopt; }
    std::optional<std::string> path() const override { return std::nullopt; }

private:
    std::shared_ptr<const WebApiContext> context_;
};
