#pragma once

#include <string>

// A file on the device, such as one the user chose.
class LocalFile {
public:
    explicit LocalFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    // Its "file:" address.
    std::string url() const;
    // The last component of its path.
    std::string name() const;

    bool operator==(const LocalFile&) const = default;

private:
    std::string path_;
};
