#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class Log;

// The site folder: "public/" is served as the site root; "private/" holds the
// documents the scripts answer and the users file, and is never served.
// Documents are found through closed tables only, so no request value ever
// becomes part of a path.
class Site {
public:
    Site(std::filesystem::path folder, Log& log);

    const std::filesystem::path& folder() const { return _folder; }
    std::filesystem::path publicRoot() const;
    std::filesystem::path usersFile() const;

    // The answer of getConfig.php, getStyle.php and getBookDefinition.php;
    // none when the value is not in its table.
    std::optional<std::filesystem::path> configDocument(std::string_view type) const;
    std::optional<std::filesystem::path> styleDocument(std::string_view themeId) const;
    std::optional<std::filesystem::path> bookDefinition(std::string_view isbn) const;

    std::size_t themeCount() const { return _styles.size(); }
    std::size_t bookCount() const { return _books.size(); }

    // The whole file, or none when it cannot be read.
    static std::optional<std::string> readFile(const std::filesystem::path& file);

private:
    void loadThemes();
    void loadBooks();
    bool addEntry(std::map<std::string, std::filesystem::path, std::less<>>& table,
                  const std::string& id, const std::filesystem::path& folder, const char* what);

    std::filesystem::path _folder;
    Log& _log;
    std::map<std::string, std::filesystem::path, std::less<>> _styles;
    std::map<std::string, std::filesystem::path, std::less<>> _books;
};
