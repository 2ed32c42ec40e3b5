#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A small site folder and an empty data folder in a fresh temporary folder,
// removed again at the end. Users: "alice"/"alice-pw" and "bob"/"bob-pw".
class TestSite {
public:
    static constexpr const char* BOOK_ISBN = "9780000000011";
    static constexpr const char* OTHER_ISBN = "9780000000028";
    // Named by the themes definition, but its style document is missing.
    static constexpr const char* THEME_WITHOUT_STYLE = "grey";

    TestSite();
    ~TestSite();
    TestSite(const TestSite&) = delete;
    TestSite& operator=(const TestSite&) = delete;

    const std::filesystem::path& root() const { return _root; }
    std::filesystem::path site() const { return _root / "site"; }
    std::filesystem::path data() const { return _root / "data"; }

    // Writes a file below the site folder, creating its folders.
    void write(const std::filesystem::path& relative, std::string_view content) const;
    static std::string read(const std::filesystem::path& file);

    // The document the fixture holds for a getConfig.php type.
    static std::string configDocument(std::string_view type);
    static std::string styleDocument(std::string_view themeId);
    static std::string bookDefinition(std::string_view isbn);
    // Bytes with every value 0..255, CR LF pairs and a dash run in them.
    static std::string binaryPage();

private:
    std::filesystem::path _root;
};
