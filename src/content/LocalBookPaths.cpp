/*
 * Turns names that came from the server into paths below the working folder, or into nothing. Each
 * candidate is joined to the folder and then passes confined(), which tests the path as written
 * and again with links resolved. A refused path is logged with its reason, while a paper without a
 * book, or a missing local service, gives none without a log line.
 */
#include "content/LocalBookPaths.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "framework/content/IBook.h"
#include "framework/content/IPaper.h"
#include "framework/logging/Level.h"
#include "framework/logging/Message.h"
#include "framework/platform/ILocal.h"
#include "runtime/io/SafePath.h"

#include <filesystem>

namespace {

void refuse(const std::string& functionName, const std::string& why, const std::string& path) {
    if (logger)
        logger->log(Message("Local path refused: " + why, Level::WARNING, CodeLocation("LocalBookPaths", functionName),
                            path));
}

// The path with its existing part resolved, symbolic links included.
std::string resolved(const std::string& path) {
    // With an error code, a failure to resolve gives an empty string rather than an exception, and
    // confined() takes that as a refusal.
    std::error_code error;
    const auto real = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
    return error ? std::string() : real.lexically_normal().string();
}

bool confined(const std::string& path, const std::string& root) {
    if (!rt::SafePath::isInside(path, root)) return false;
    // Both sides are resolved, because the root may itself be a link: with /work leading to
    // /mnt/w, the path /work/a becomes /mnt/w/a and lies only inside the resolved root.
    const std::string realRoot = resolved(root);
    const std::string realPath = resolved(path);
    if (realRoot.empty() || realPath.empty()) return false;
    return rt::SafePath::isInside(realPath, realRoot);
}

} // namespace

std::optional<std::string> LocalBookPaths::paperFile(const IPaper& paper) {
    auto book = paper.book();
    if (!book || !local) return std::nullopt;
    return paperFile(local->workingDirectory(), local->serverRoot(), book->pagesDir(), paper.href());
}

std::optional<std::string> LocalBookPaths::paperFile(const std::string& workingFolder, const std::string& siteRoot,
                                                     const std::string& pagesDir, const std::string& href) {
    // An empty root is tested apart, as every string starts with it.
    if (siteRoot.empty() || !pagesDir.starts_with(siteRoot)) {
        refuse("paperFile", "the pages folder is not below the site root", pagesDir);
        return std::nullopt;
    }
    // Root "/site/", folder "/site/b1/pages/" and href "p1.jpg" give "b1/pages/p1.jpg".
    const std::string relative = pagesDir.substr(siteRoot.size()) + href;
    auto joined = rt::SafePath::join(workingFolder, relative);
    if (!joined || !confined(*joined, workingFolder)) {
        refuse("paperFile", "outside the working folder", relative);
        return std::nullopt;
    }
    return joined;
}

std::optional<std::string> LocalBookPaths::isbnFolder(const std::string& workingFolder, const std::string& isbn) {
    if (!isISBN(isbn)) {
        refuse("isbnFolder", "not an ISBN", isbn);
        return std::nullopt;
    }
    auto joined = rt::SafePath::join(workingFolder, isbn);
    if (!joined || !confined(*joined, workingFolder)) {
        refuse("isbnFolder", "outside the working folder", isbn);
        return std::nullopt;
    }
    return joined;
}

// Looks at length and characters only, with no check digit worked out, so "978-X" passes. Slashes
// and dots fail, which keeps the name a single folder.
bool LocalBookPaths::isISBN(std::string_view text) {
    if (text.empty() || text.size() > 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == 'X' || c == 'x' || c == '-')) return false;
    return true;
}
