/*
 * Reads a multipart/form-data body into its parts. boundaryOf() takes the boundary from the
 * request's content type, and parse() walks the body from delimiter to delimiter, passing each
 * header block to readHeaders(), which uses parameter() for the name and file name. A malformed
 * body gives no parts at all, not the ones read so far.
 */
#include "MultipartParser.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view CRLF = "\r\n";

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The value of `name` among the ";"-separated parameters after a header's main
// value; quoted values are taken up to the closing quote as written.
std::optional<std::string> parameter(std::string_view header, std::string_view name)
{
    // Starting at the first ";" skips the main value, such as "form-data".
    std::size_t pos = header.find(';');
    while (pos != std::string_view::npos) {
        std::string_view rest = trim(header.substr(pos + 1));
        const auto eq = rest.find('=');
        if (eq == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = trim(rest.substr(0, eq));
        std::string_view value = trim(rest.substr(eq + 1));
        std::size_t consumed;
        std::string found;
        // A quoted value may hold a ";", so it is measured by its closing quote. In `form-data;
        // name="a;b"; filename=x` the value starts at 16 and takes 5 characters, so the search for
        // the next ";" resumes at 21, past the one inside the quotes.
        if (!value.empty() && value.front() == '"') {
            const auto close = value.find('"', 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            found = std::string(value.substr(1, close - 1));
            consumed = close + 1;
        } else {
            consumed = std::min(value.find(';'), value.size());
            found = std::string(trim(value.substr(0, consumed)));
        }
        if (equalsIgnoringCase(key, name))
            return found;
        // `value` is still a view into `header`, so the difference of their pointers is its offset
        // there. Copying either into a string of its own would break this.
        const std::size_t offset = static_cast<std::size_t>(value.data() - header.data()) + consumed;
        pos = header.find(';', offset);
    }
    return std::nullopt;
}

// A line without a colon fails the whole block, while headers other than the two below are
// ignored. If a header is repeated, the last one counts.
bool readHeaders(std::string_view block, MultipartParser::Part& part)
{
    while (!block.empty()) {
        const auto end = block.find(CRLF);
        const std::string_view line = block.substr(0, end);
        block = end == std::string_view::npos ? std::string_view() : block.substr(end + 2);
        if (line.empty())
            continue;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos)
            return false;
        const std::string_view name = trim(line.substr(0, colon));
        const std::string_view value = trim(line.substr(colon + 1));
        if (equalsIgnoringCase(name, "Content-Disposition")) {
            part.name = parameter(value, "name").value_or("");
            // Stays empty when there is no filename parameter, so a caller can tell that from a
            // file name that is present but blank.
            part.fileName = parameter(value, "filename");
        } else if (equalsIgnoringCase(name, "Content-Type")) {
            part.contentType = std::string(value);
        }
    }
    return true;
}

} // namespace

std::optional<std::string> MultipartParser::boundaryOf(std::string_view contentType)
{
    const std::string_view type = trim(contentType.substr(0, contentType.find(';')));
    if (!equalsIgnoringCase(type, "multipart/form-data"))
        return std::nullopt;
    auto boundary = parameter(contentType, "boundary");
    // RFC 2046 limits a boundary to 70 characters.
    if (!boundary || boundary->empty() || boundary->size() > 70)
        return std::nullopt;
    return boundary;
}

std::optional<std::vector<MultipartParser::Part>> MultipartParser::parse(std::string_view body,
                                                                         std::string_view boundary)
{
    // The delimiter includes the CR LF before the dashes, which keeps that line break out of the
    // part's data. Only the first boundary may lack it, at the very start of the body.
    const std::string dashBoundary = "--" + std::string(boundary);
    const std::string delimiter = std::string(CRLF) + dashBoundary;

    // A delimiter is only one where the boundary line ends: "--" for the
    // close, or optional blanks and CR LF. Anything else is data.
    const auto endsLine = [&](std::size_t after) {
        if (body.substr(after, 2) == "--")
            return true;
        while (after < body.size() && (body[after] == ' ' || body[after] == '\t'))
            ++after;
        return body.substr(after, 2) == CRLF;
    };
    const auto findDelimiter = [&](std::size_t from) {
        // A match whose line goes on is data: with boundary "b", a line "--bc" does not end the
        // part, and the search continues one byte further on.
        for (auto at = body.find(delimiter, from); at != std::string_view::npos;
             at = body.find(delimiter, at + 1)) {
            if (endsLine(at + delimiter.size()))
                return at;
        }
        return std::string_view::npos;
    };

    std::size_t pos;
    // When the body does not open with the boundary, whatever precedes the first delimiter is
    // skipped.
    if (body.starts_with(dashBoundary) && endsLine(dashBoundary.size())) {
        pos = dashBoundary.size();
    } else {
        const auto first = findDelimiter(0);
        if (first == std::string_view::npos)
            return std::nullopt;
        pos = first + delimiter.size();
    }

    std::vector<Part> parts;
    // At the top of each round, pos is just behind a delimiter that endsLine() accepted. For
    // boundary "b" and the body "--b", CR LF, CR LF, "hi", CR LF, "--b--", pos starts at 3, the
    // data begins at 7, the next delimiter is found at 9, and pos becomes 14, where "--" ends the
    // loop.
    for (;;) {
        if (body.substr(pos, 2) == "--") {
            // A body that closes before its first part is refused. Anything after the close is
            // ignored.
            if (parts.empty())
                return std::nullopt;
            return parts;
        }
        // Needs no bounds check, because endsLine() has already found a CR LF after these blanks.
        while (body[pos] == ' ' || body[pos] == '\t')
            ++pos;
        pos += 2; // the CR LF that endsLine found

        Part part;
        if (body.substr(pos, 2) == CRLF) {
            pos += 2; // no headers at all
        } else {
            const auto end = body.find("\r\n\r\n", pos);
            if (end == std::string_view::npos || !readHeaders(body.substr(pos, end - pos), part))
                return std::nullopt;
            pos = end + 4;
        }

        const auto next = findDelimiter(pos);
        // No further delimiter means the body was cut short, so the parts already read are dropped
        // as well.
        if (next == std::string_view::npos)
            return std::nullopt;
        // Copied, so the parts do not depend on the caller's body buffer.
        part.data = std::string(body.substr(pos, next - pos));
        parts.push_back(std::move(part));
        pos = next + delimiter.size();
    }
}
