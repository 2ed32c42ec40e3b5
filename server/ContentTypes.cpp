/*
 * Maps a file's extension to its content type through a fixed table searched from top to bottom.
 * The file itself is not opened, so the answer rests on the name alone.
 */
#include "ContentTypes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>

namespace {

// Keys are lower case and include the dot. Keep the array's size equal to the number of entries: a
// larger size would leave empty pairs at the end, and an empty key matches a file without an
// extension.
constexpr std::array<std::pair<std::string_view, std::string_view>, 26> TYPES = {{
    {".xml", "text/xml; charset=utf-8"},
    {".opf", "application/oebps-package+xml"},
    {".ncx", "application/x-dtbncx+xml"},
    {".html", "text/html; charset=utf-8"},
    {".htm", "text/html; charset=utf-8"},
    {".txt", "text/plain; charset=utf-8"},
    {".css", "text/css"},
    {".js", "text/javascript"},
    {".json", "application/json"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".png", "image/png"},
    {".gif", "image/gif"},
    {".svg", "image/svg+xml"},
    {".webp", "image/webp"},
    {".mp3", "audio/mpeg"},
    {".m4a", "audio/mp4"},
    {".wav", "audio/wav"},
    {".ogg", "audio/ogg"},
    {".mp4", "video/mp4"},
    {".m4v", "video/mp4"},
    {".webm", "video/webm"},
    {".flv", "video/x-flv"},
    {".swf", "application/x-shockwave-flash"},
    {".pdf", "application/pdf"},
    {".zip", "application/zip"},
}};

} // namespace

std::string ContentTypes::of(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char may hold for non-ASCII bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [known, type] : TYPES) {
        if (known == extension)
            return std::string(type);
    }
    // Reached for unknown extensions and for names without one. Only the last extension counts, so
    // "a.txt.bak" ends here.
    return "application/octet-stream";
}
