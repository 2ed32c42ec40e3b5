#include "RequestBody.h"

#include <httplib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Headers the library acts on while it reads a body are renamed for the read,
// so that it hands over the bytes as they came. The request object is the
// library's own non-const one.
class HiddenHeaders {
public:
    HiddenHeaders(const httplib::Request& request, std::initializer_list<const char*> names)
        : _headers(const_cast<httplib::Request&>(request).headers)
    {
        for (const char* name : names) {
            auto [first, last] = _headers.equal_range(name);
            for (auto it = first; it != last;) {
                _saved.emplace_back(it->first, it->second);
                it = _headers.erase(it);
            }
        }
    }
    ~HiddenHeaders()
    {
        for (auto& header : _saved)
            _headers.emplace(std::move(header));
    }
    HiddenHeaders(const HiddenHeaders&) = delete;
    HiddenHeaders& operator=(const HiddenHeaders&) = delete;

private:
    httplib::Headers& _headers;
    std::vector<std::pair<std::string, std::string>> _saved;
};

// The library's own decoders, fed by hand; none for an identity body.
bool decoderFor(const std::string& coding, std::unique_ptr<httplib::detail::decompressor>& decoder)
{
    if (coding.empty() || coding == "identity")
        return true;
    if (coding == "gzip" || coding == "deflate")
        decoder = std::make_unique<httplib::detail::gzip_decompressor>();
    else if (coding == "br")
        decoder = std::make_unique<httplib::detail::brotli_decompressor>();
    return decoder && decoder->is_valid();
}

} // namespace

RequestBody RequestBody::read(const httplib::Request& request, const httplib::ContentReader& reader,
                              std::size_t limit)
{
    RequestBody body;
    std::unique_ptr<httplib::detail::decompressor> decoder;
    bool decoding = decoderFor(lowerCase(request.get_header_value("Content-Encoding")), decoder);
    const HiddenHeaders hidden(request, {"Content-Type", "Content-Encoding"});

    const auto keep = [&](const char* data, std::size_t size) {
        if (body.bytes.size() + size > limit) {
            body.tooLarge = true;
            std::string().swap(body.bytes);
            return false;
        }
        body.bytes.append(data, size);
        return true;
    };
    const bool read = reader([&](const char* data, std::size_t size) {
        // Once over the limit or undecodable, the rest is only read.
        if (body.tooLarge || !decoding)
            return true;
        if (!decoder)
            keep(data, size);
        else if (!decoder->decompress(data, size, keep) && !body.tooLarge)
            decoding = false;
        return true;
    });
    body.complete = read && (decoding || body.tooLarge);
    return body;
}
