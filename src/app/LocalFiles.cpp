/*
 * Maps the path strings callers give to local paths and does the file work through rt::Files.
 * Saving and reading resolve relative paths against the documents folder, the other operations
 * against the app folder. For operations that change the disk, rootOf then tells whether the path
 * was relative; if so, the work is also bounded by that folder.
 */
#include "app/LocalFiles.h"

#include "app/LocalPaths.h"
#include "framework/utils/asciiCase.h"
#include "runtime/io/Files.h"
#include "runtime/io/SafePath.h"

#include <QUrl>

std::optional<std::string> LocalFiles::localPath(const std::string& path, const std::string& base) {
    std::string valid = LocalPaths::validatePath(path);
    if (startsWithNoCase(valid, "file:")) return QUrl(QString::fromStdString(valid)).toLocalFile().toStdString();
    if (startsWithNoCase(valid, "http")) return std::nullopt;
    if (LocalPaths::areAbsolutePath(valid)) return valid;
    // A relative path stays inside its folder: "..", NUL and the like are refused.
    return rt::SafePath::join(base, valid);
}

std::optional<std::string> LocalFiles::rootOf(const std::string& path, const std::string& base) {
    // An absolute path has no folder to stay within, which callers read from the empty result.
    if (LocalPaths::areAbsolutePath(LocalPaths::validatePath(path))) return std::nullopt;
    return base;
}

bool LocalFiles::fileExists(const std::string& path) const {
    auto local = inApp(path);
    return local && rt::Files::exists(*local);
}

std::string LocalFiles::getUniqueFileName(const std::string& folder, const std::string& fileName) const {
    // The two parts are joined without a separator, so the folder must end with one.
    if (!fileExists(folder + fileName)) return fileName;
    // Only the last dot counts: if "a.tar.gz" is taken, the first candidate is "a.tar(1).gz";
    // without a dot the number goes at the end. The name is not reserved, so it is free only at
    // the time of the check.
    auto dot = fileName.rfind('.');
    std::string base = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : fileName.substr(dot);
    for (int n = 1;; ++n) {
        std::string candidate = base + "(" + std::to_string(n) + ")" + extension;
        if (!fileExists(folder + candidate)) return candidate;
    }
}

bool LocalFiles::copyFile(const std::string& pathFrom, const std::string& pathTo) const {
    auto from = inApp(pathFrom);
    // A missing source or a folder counts as nothing to copy and reports true, so true does not
    // prove that the target exists.
    if (!from || !rt::Files::exists(*from) || rt::Files::isFolder(*from)) return true;
    auto to = inApp(pathTo);
    if (!to) return false;
    // Each end joined inside the folder stays inside it at the write too.
    const auto fromRoot = rootOf(pathFrom, appFolder_), toRoot = rootOf(pathTo, appFolder_);
    // Each end is checked against its own root, since one may be relative and the other absolute.
    if ((fromRoot && !rt::SafePath::resolvesInside(*from, *fromRoot)) ||
        (toRoot && !rt::SafePath::resolvesInside(*to, *toRoot)))
        return false;
    return rt::Files::copy(*from, *to);
}

void LocalFiles::deleteFile(const std::string& path) const {
    auto local = inApp(path);
    // Missing files are passed over silently, and folders are never removed here.
    if (!local || !rt::Files::exists(*local) || rt::Files::isFolder(*local)) return;
    if (auto root = rootOf(path, appFolder_))
        rt::Files::removeFileInside(*root, *local);
    else
        rt::Files::removeFile(*local);
}

bool LocalFiles::saveByteArray(const std::string& path, const rt::ByteBuffer& bytes) const {
    auto local = localPath(path, documentsFolder_);
    if (!local) return false;
    // Writing a file makes the folders it lies in, as the platform's file stream does.
    auto slash = local->rfind('/');
    const auto root = rootOf(path, documentsFolder_);
    // A slash at position 0 means the file lies directly in the file system's root, with no folder
    // to make.
    if (slash != std::string::npos && slash > 0) {
        const std::string folder = local->substr(0, slash);
        if (root)
            rt::Files::createFolderInside(*root, folder);
        else
            rt::Files::createFolder(folder);
    }
    // Folder creation results are not looked at above; a folder that could not be made shows up as
    // a failed write here.
    return root ? rt::Files::writeAllInside(*root, *local, bytes.view()) : rt::Files::writeAll(*local, bytes.view());
}

std::optional<rt::ByteBuffer> LocalFiles::readFile(const std::string& path) const {
    auto local = localPath(path, documentsFolder_);
    // A path with no local form and a failed read give the same empty result.
    if (!local) return std::nullopt;
    auto bytes = rt::Files::readAll(*local);
    if (!bytes) return std::nullopt;
    return rt::ByteBuffer(std::move(*bytes));
}

bool LocalFiles::makeFolder(const std::string& path) const {
    if (path.empty()) return false;
    auto local = inApp(path);
    if (!local) return false;
    auto root = rootOf(path, appFolder_);
    return root ? rt::Files::createFolderInside(*root, *local) : rt::Files::createFolder(*local);
}
