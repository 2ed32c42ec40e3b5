#include "StaticFiles.h"

#include "ContentTypes.h"

#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace {

constexpr std::size_t CHUNK = 64 * 1024;

bool inside(const std::filesystem::path& root, const std::filesystem::path& file)
{
    const auto [rootEnd, fileIt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    return rootEnd == root.end() && fileIt != file.end();
}

// The library serves ranges as the client wrote them, even past the end of the
// file; bound them to the file first. Returns false when none can be served.
bool boundRanges(httplib::Ranges& ranges, std::size_t size)
{
    if (ranges.size() != 1) {
        ranges.clear(); // several ranges: the whole file, which HTTP allows
        return true;
    }
    auto& [first, last] = ranges.front();
    const auto length = static_cast<ssize_t>(size);
    if (first == -1 && last == -1) {
        ranges.clear();
        return true;
    }
    if (first == -1) { // the last `last` bytes
        if (last <= 0 || length == 0)
            return false;
        first = std::max<ssize_t>(0, length - last);
        last = length - 1;
        return true;
    }
    if (first >= length || (last != -1 && last < first))
        return false;
    if (last == -1 || last >= length)
        last = length - 1;
    return true;
}

} // namespace

StaticFiles::StaticFiles(std::filesystem::path root, std::size_t bytesPerSecond)
    : _root(std::move(root)), _pace(std::make_shared<TransferPace>(bytesPerSecond))
{
}

void StaticFiles::stop()
{
    _pace->stop();
}

std::optional<std::filesystem::path> StaticFiles::resolve(std::string_view requestPath) const
{
    if (!requestPath.starts_with('/') || requestPath.find('\0') != std::string_view::npos ||
        requestPath.find('\\') != std::string_view::npos)
        return std::nullopt;
    const std::filesystem::path relative(requestPath.substr(1));
    if (relative.has_root_path())
        return std::nullopt;
    for (const auto& segment : relative) {
        if (segment == "..")
            return std::nullopt;
    }

    std::error_code ec;
    const auto root = std::filesystem::canonical(_root, ec);
    if (ec)
        return std::nullopt;
    const auto file = std::filesystem::canonical(root / relative, ec);
    if (ec || !inside(root, file) || !std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    return file;
}

int StaticFiles::serve(const httplib::Request& request, httplib::Response& response) const
{
    const auto file = resolve(request.path);
    std::error_code ec;
    const auto size = file ? std::filesystem::file_size(*file, ec) : 0;
    auto stream = file && !ec ? std::make_shared<std::ifstream>(*file, std::ios::binary) : nullptr;
    if (!stream || !*stream) {
        response.status = 404;
        return response.status;
    }

    // The request object is the library's own, non-const one; it reads the
    // ranges back from it when it writes the reply.
    auto& ranges = const_cast<httplib::Request&>(request).ranges;
    response.set_header("Accept-Ranges", "bytes");
    if (!boundRanges(ranges, size)) {
        ranges.clear();
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(size));
        return response.status;
    }
    response.status = ranges.empty() ? 200 : 206;
    if (size == 0) {
        response.set_content("", ContentTypes::of(*file));
        return response.status;
    }
    // The library calls the provider on this request's own thread, so a paced
    // reply holds only its own connection.
    auto pace = _pace;
    auto sent = std::make_shared<std::size_t>(0);
    response.set_content_provider(
        size, ContentTypes::of(*file),
        [stream, pace, sent, start = TransferPace::Clock::now()](std::size_t offset, std::size_t length,
                                                                  httplib::DataSink& sink) {
            std::string buffer(pace->chunk(std::min(length, CHUNK)), '\0');
            stream->clear();
            stream->seekg(static_cast<std::streamoff>(offset));
            stream->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            const auto got = static_cast<std::size_t>(stream->gcount());
            if (got == 0)
                return false; // the file shrank while being served
            if (!sink.write(buffer.data(), got))
                return false;
            *sent += got;
            return !pace->paced() || pace->waitUntilDue(start, *sent);
        });
    return response.status;
}
