#pragma once

#include <optional>
#include <string>
#include <string_view>

class IPaper;

// Where a book's files lie in the working folder. Every part of these paths
// comes from the server (the shelf's and the book's folders, a manifest
// href, an ISBN), so each result is confined to the working folder, also
// through symbolic links, and a refusal is logged and gives none.
class LocalBookPaths {
public:
    LocalBookPaths() = delete;

    // The local file of a paper: the working folder, then the book's pages
    // folder less the site root, then the paper's href. The offline download
    // writes there and the page loader reads from there.
    static std::optional<std::string> paperFile(const IPaper& paper);
    static std::optional<std::string> paperFile(const std::string& workingFolder, const std::string& siteRoot,
                                                const std::string& pagesDir, const std::string& href);
    // The folder of a book's user data, named by its ISBN; none for a name
    // with anything but ISBN characters.
    static std::optional<std::string> isbnFolder(const std::string& workingFolder, const std::string& isbn);
    // Digits, "X" or "x" and hyphens, 1 to 32 of them.
    static bool isISBN(std::string_view text);
};
