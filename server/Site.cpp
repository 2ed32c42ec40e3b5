/*
 * Maps the ids that requests carry to XML files below the site folder. The constructor reads the
 * themes and bookshelf definitions once and fills a table for each, from id to path; the lookups
 * then just search these tables, or the fixed list of config types, and answer none for an unknown
 * value. They return paths without looking at the disk, so a listed file may still be absent, and
 * readFile() reports that as none.
 */
#include "Site.h"

#include "Log.h"

#include <pugixml.hpp>

#include <array>
#include <fstream>
#include <sstream>

namespace {

constexpr std::array<std::string_view, 5> CONFIG_TYPES = {"publish", "language", "themes",
                                                          "extension", "bookshelf"};

// Ids come from the site's own documents, but they still name files: only
// plain names are taken.
bool plainFileName(const std::string& id)
{
    return !id.empty() && id != "." && id != ".." && id.find_first_of("/\\") == std::string::npos &&
           id.find('\0') == std::string::npos;
}

} // namespace

Site::Site(std::filesystem::path folder, Log& log) : _folder(std::move(folder)), _log(log)
{
    // The lookups never refill the tables, so a theme or book added to a definition later stays
    // unknown until a new Site is built.
    loadThemes();
    loadBooks();
}

std::filesystem::path Site::publicRoot() const
{
    return _folder / "public";
}

std::filesystem::path Site::usersFile() const
{
    return _folder / "private" / "users";
}

std::optional<std::filesystem::path> Site::configDocument(std::string_view type) const
{
    // The path is built from the matching constant, not from the argument: "language" gives
    // private/config/language.xml, while "Language" matches nothing.
    for (std::string_view known : CONFIG_TYPES) {
        if (known == type)
            return _folder / "private" / "config" / (std::string(known) + ".xml");
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> Site::styleDocument(std::string_view themeId) const
{
    const auto found = _styles.find(themeId);
    if (found == _styles.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::filesystem::path> Site::bookDefinition(std::string_view isbn) const
{
    const auto found = _books.find(isbn);
    if (found == _books.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> Site::readFile(const std::filesystem::path& file)
{
    std::error_code ec;
    // With the error code a missing file counts as "not regular" instead of throwing, and a folder
    // is refused before it is opened as a stream.
    if (!std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    // An empty file inserts no characters, which marks `content` as failed but not `in`, so the
    // result is an empty string and not none.
    content << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return content.str();
}

bool Site::addEntry(std::map<std::string, std::filesystem::path, std::less<>>& table,
                    const std::string& id, const std::filesystem::path& folder, const char* what)
{
    if (!plainFileName(id)) {
        _log.write(std::string("warning: skipped a ") + what + " that is no plain file name");
        return false;
    }
    // A repeated id keeps its first entry and still counts as added; its path would be the same
    // anyway.
    table.emplace(id, folder / (id + ".xml"));
    return true;
}

// A broken definition leaves its table empty rather than stopping the server:
// tests serve such documents on purpose.
void Site::loadThemes()
{
    // Dereferenced unchecked, which holds only while "themes" stays in CONFIG_TYPES; the same goes
    // for "bookshelf" in loadBooks().
    const auto file = *configDocument("themes");
    pugi::xml_document doc;
    if (!doc.load_file(file.c_str())) {
        _log.write("warning: the themes definition cannot be read; getStyle.php knows no theme");
        return;
    }
    const pugi::xml_node root = doc.document_element();
    const auto styles = _folder / "private" / "styles";
    // The default theme is known even when no theme element lists it. If one does, the second
    // insert changes nothing and themeCount() counts it once.
    if (const pugi::xml_attribute preset = root.attribute("default"); !preset.empty())
        addEntry(_styles, preset.value(), styles, "theme id");
    for (const pugi::xml_node theme : root.children("theme"))
        addEntry(_styles, theme.attribute("id").value(), styles, "theme id");
}

void Site::loadBooks()
{
    const auto file = *configDocument("bookshelf");
    pugi::xml_document doc;
    if (!doc.load_file(file.c_str())) {
        _log.write("warning: the bookshelf definition cannot be read; getBookDefinition.php knows no book");
        return;
    }
    const auto books = _folder / "private" / "books";
    // Without a books element the loop runs zero times. A book without an isbn attribute yields an
    // empty string, which addEntry() logs and skips.
    for (const pugi::xml_node book : doc.document_element().child("books").children("book"))
        addEntry(_books, book.attribute("isbn").value(), books, "book ISBN");
}
