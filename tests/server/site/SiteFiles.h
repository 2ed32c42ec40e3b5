#pragma once

#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Read access to the generated sample site (READER_SITE_DIR, the build's copy).
class SiteFiles {
public:
    static std::filesystem::path root();
    static std::filesystem::path config(std::string_view type);

    // Parses a file; an unreadable or malformed one gives an empty document
    // and sets *error.
    static std::shared_ptr<pugi::xml_document> load(const std::filesystem::path& file, std::string* error = nullptr,
                                                    unsigned options = pugi::parse_default);

    // Element lookups by local name, ignoring namespace prefixes.
    static std::string_view localName(const pugi::xml_node& node);
    static pugi::xml_node child(const pugi::xml_node& parent, std::string_view name);
    static std::vector<pugi::xml_node> children(const pugi::xml_node& parent, std::string_view name);
    static std::vector<pugi::xml_node> descendants(const pugi::xml_node& node, std::string_view name);
    static std::vector<pugi::xml_node> elements(const pugi::xml_node& parent);

    // Shelf entries as (ISBN, folder below the site root, with its trailing "/").
    struct Book {
        std::string isbn;
        std::string dir;
    };
    static std::vector<Book> shelfBooks();
};
