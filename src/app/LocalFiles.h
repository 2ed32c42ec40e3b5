#pragma once

#include "runtime/io/ByteBuffer.h"

#include <optional>
#include <string>

// The tablet's local file operations. Paths go through validatePath first;
// relative ones are taken inside a base folder (the application's own, or
// the user's documents for saved bytes), "file:" addresses as their paths.
class LocalFiles {
public:
    LocalFiles(std::string appFolder, std::string documentsFolder)
        : appFolder_(std::move(appFolder)), documentsFolder_(std::move(documentsFolder)) {}

    // The file system path of a path or address; none for a web address and
    // for a relative path that would leave base.
    static std::optional<std::string> localPath(const std::string& path, const std::string& base);

    bool fileExists(const std::string& path) const;
    // The name itself when nothing is there, else "base(1).ext", "base(2).ext"...
    std::string getUniqueFileName(const std::string& folder, const std::string& fileName) const;
    // False when a file was there and could not be copied.
    bool copyFile(const std::string& pathFrom, const std::string& pathTo) const;
    void deleteFile(const std::string& path) const;
    bool saveByteArray(const std::string& path, const rt::ByteBuffer& bytes) const;
    std::optional<rt::ByteBuffer> readFile(const std::string& path) const;
    bool makeFolder(const std::string& path) const;

private:
    // The folder a relative path was joined in, which its writes must stay
    // in; none for a path named absolutely.
    static std::optional<std::string> rootOf(const std::string& path, const std::string& base);
    std::optional<std::string> inApp(const std::string& path) const { return localPath(path, appFolder_); }

    std::string appFolder_;
    std::string documentsFolder_;
};
