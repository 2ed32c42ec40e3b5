/*
 * Builds the multipart/form-data body of one upload in memory, together with the POST request that
 * carries it. The constructor first lets checkRefusal look at the file name and the values, and
 * fills the request through buildBody only when they pass. The boundary named in the content type
 * and the one written between the parts must be the same string, so both come from boundary(),
 * whose static value is shared by the wrappers.
 */
#include "app/URLRequestWrapper.h"

#include <random>

std::string URLRequestWrapper::_boundary;

namespace {

constexpr std::string_view CRLF = "\r\n";

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The empty line ends the part's headers, so what follows it up to the next delimiter is the
// value. Name and value go in as they are, without any escaping.
void appendField(std::string& body, const std::string& boundary, std::string_view name, std::string_view value) {
    body.append("--").append(boundary).append(CRLF);
    body.append("Content-Disposition: form-data; name=\"").append(name).append("\"").append(CRLF);
    body.append(CRLF);
    body.append(value).append(CRLF);
}

} // namespace

// A refused wrapper keeps its default request, so refused() has to be asked before request() is
// sent.
URLRequestWrapper::URLRequestWrapper(std::string_view bytes, const std::string& fileName, Parameters parameters,
                                     Layout layout)
    : refusal_(checkRefusal(fileName, parameters)) {
    if (refused()) return;
    _request.method = rt::Request::Method::Post;
    _request.contentType = "multipart/form-data; boundary=" + boundary();
    _request.headers = {{"Cache-Control", "no-cache"}};
    _request.body = buildBody(bytes, fileName, parameters, boundary(), layout);
}

const std::string& URLRequestWrapper::boundary() {
    if (_boundary.empty()) {
        std::random_device seed;
        std::mt19937 random(seed());
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // 97 is 'a', and the cast cuts the product down to 0 to 24: a draw of 0.5 gives 12 and so
        // 'm'.
        for (int i = 0; i < 32; ++i) _boundary += static_cast<char>(97 + static_cast<int>(unit(random) * 25));
    }
    return _boundary;
}

std::string URLRequestWrapper::buildBody(std::string_view bytes, const std::string& fileName,
                                         const Parameters& parameters, const std::string& boundary,
                                         Layout layout) {
    std::string body;
    body.reserve(bytes.size() + 512 + 128 * parameters.size());
    for (const auto& [name, value] : parameters) appendField(body, boundary, name, value);
    appendField(body, boundary, "Filename", fileName);

    body.append("--").append(boundary).append(CRLF);
    body.append("Content-Disposition: form-data; name=\"dataFile\"; filename=\"").append(fileName).append("\"");
    body.append(CRLF);
    body.append("Content-Type: application/octet-stream").append(CRLF);
    body.append(CRLF);
    body.append(bytes);
    // Two for a buffer: by the multipart rules the first belongs to the
    // stored data (byte loads give it back; their zlib reading ignores it),
    // the second opens the next delimiter.
    body.append(CRLF);
    if (layout == Layout::ByteArray) body.append(CRLF);

    appendField(body, boundary, "Upload", "Submit Query");
    body.append("--").append(boundary).append("--");
    return body;
}

std::optional<std::string> URLRequestWrapper::checkRefusal(const std::string& fileName,
                                                           const Parameters& parameters) {
    if (hasLineBreak(fileName)) return std::string("the file name holds a line break");
    if (fileName.find('"') != std::string::npos) return std::string("the file name holds a double quote");
    for (const auto& [name, value] : parameters)
        if (hasLineBreak(value)) return "the value of " + name + " holds a line break";
    return std::nullopt;
}
