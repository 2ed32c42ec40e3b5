#pragma once

#include "runtime/net/Request.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A POST of one byte buffer as a multipart/form-data body, laid out byte for
// byte as the upload script reads it. Every wrapper has its own request;
// the boundary is made once and kept for the whole run.
class URLRequestWrapper {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;
    // A byte buffer's body ends its data with one line break more, which the
    // server stores with it; a file's upload keeps the file as it is.
    enum class Layout { ByteArray, File };

    // A name or value with CR or LF, or a file name with '"', would break the
    // part headers: such a wrapper is refused and builds no body.
    URLRequestWrapper(std::string_view bytes, const std::string& fileName, Parameters parameters = {},
                      Layout layout = Layout::ByteArray);

    bool refused() const { return refusal_.has_value(); }
    // Why it was refused, without the values themselves.
    const std::optional<std::string>& refusal() const { return refusal_; }

    void setUrl(const std::string& url) { _request.url = url; }
    const rt::Request& request() const { return _request; }

    // 32 letters from "a" to "y", made at the first body.
    static const std::string& boundary();
    // The body: the parameters, "Filename", the file part "dataFile", the
    // closing "Upload" field, then the close delimiter.
    static std::string buildBody(std::string_view bytes, const std::string& fileName, const Parameters& parameters,
                                 const std::string& boundary, Layout layout = Layout::ByteArray);
    static std::optional<std::string> checkRefusal(const std::string& fileName, const Parameters& parameters);

private:
    static std::string _boundary;
    rt::Request _request;
    std::optional<std::string> refusal_;
};
