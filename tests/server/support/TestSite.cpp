/*
 * Lays out a throwaway site in a fresh temporary directory: configuration, styles, books, users
 * and media, each with small known content. The constructor writes everything through write(),
 * which tests can call again to add or replace a file, and the destructor deletes the tree. The
 * static document builders return the same text for the same argument, so a test can compare a
 * reply with what was stored.
 */
#include "TestSite.h"

#include "Accounts.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

const std::string& usersFile()
{
    // Hashing is slow on purpose: once per test process.
    static const std::string users = "alice:" + Accounts::hashPassword("alice-pw") + "\n" +
                                     "bob:" + Accounts::hashPassword("bob-pw") + "\n";
    return users;
}

} // namespace

TestSite::TestSite()
{
    // mkdtemp replaces the six X in place with a unique suffix, so it needs a writable string, and
    // that string then holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "content-server-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    _root = pattern;

    for (const char* type : {"publish", "language", "extension"})
        write(std::string("private/config/") + type + ".xml", configDocument(type));
    write("private/config/themes.xml", configDocument("themes"));
    write("private/config/bookshelf.xml", configDocument("bookshelf"));
    // Only blue and green get a style document, although the themes configuration also lists grey.
    write("private/styles/blue.xml", styleDocument("blue"));
    write("private/styles/green.xml", styleDocument("green"));
    write(std::string("private/books/") + BOOK_ISBN + ".xml", bookDefinition(BOOK_ISBN));
    write(std::string("private/books/") + OTHER_ISBN + ".xml", bookDefinition(OTHER_ISBN));
    write("private/users", usersFile());

    // Only book1 has content on disk; the bookshelf also names book2/, for which no directory is
    // made.
    write("public/content/book1/book.opf", "<package/>");
    write("public/content/book1/pages/page1.jpg", binaryPage());
    write("public/content/book1/pages/thumbnail/page1.jpg", "thumb");
    write("public/content/book1/menu-cover.jpg", "cover");
    write("public/media/clip.mp3", std::string(1000, 'm'));
    // Each byte equals its own offset, which makes partial reads easy to check: bytes 2 to 5 are
    // "2345".
    write("public/media/film.mp4", "0123456789");
    write("public/media/empty.mp3", "");
}

TestSite::~TestSite()
{
    // With an error code remove_all reports a failed deletion there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(_root, ec);
}

void TestSite::write(const std::filesystem::path& relative, std::string_view content) const
{
    const auto file = site() / relative;
    // Parents are made on demand, so files can be written in any order.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string TestSite::read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    // A file that cannot be opened yields an empty string, the same as an empty file.
    content << in.rdbuf();
    return content.str();
}

std::string TestSite::configDocument(std::string_view type)
{
    // Besides the ordinary themes there is one whose id is a relative path, "../private/users".
    if (type == "themes")
        return "<themes default=\"blue\"><theme id=\"blue\" dir=\"blue/\"/>"
               "<theme id=\"green\" dir=\"green/\"/><theme id=\"grey\" dir=\"grey/\"/>"
               "<theme id=\"../private/users\" dir=\"x/\"/></themes>";
    // Both books are listed, but only BOOK_ISBN appears in the order group.
    if (type == "bookshelf")
        return std::string("<bookshelf dir=\"content/\"><books>") + "<book isbn=\"" + BOOK_ISBN +
               "\" dir=\"book1/\"/><book isbn=\"" + OTHER_ISBN +
               "\" dir=\"book2/\"/></books><order><group caption=\"All\"><bookref isbnref=\"" +
               BOOK_ISBN + "\"/></group></order></bookshelf>";
    // Other types get a single element named after them: "publish" gives <publish
    // fixture="publish"/>.
    return "<" + std::string(type) + " fixture=\"" + std::string(type) + "\"/>";
}

std::string TestSite::styleDocument(std::string_view themeId)
{
    return "<style theme=\"" + std::string(themeId) + "\"><head/><body/></style>";
}

std::string TestSite::bookDefinition(std::string_view isbn)
{
    return "<content isbn=\"" + std::string(isbn) + "\"><template type=\"jpg\"/></content>";
}

std::string TestSite::binaryPage()
{
    // Holds all 256 byte values, zero included, then 13 bytes of line ends and dashes that
    // resemble multipart delimiters: 269 bytes in all. Text conversion, or cutting at a zero or a
    // false delimiter, would show up as a difference.
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    bytes += "\r\n\r\n--\r\n-- \r\n";
    return bytes;
}
