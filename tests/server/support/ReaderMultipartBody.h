#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The multipart body exactly as the reader builds it for savePageBinaryData.php:
// parameter parts, `Filename`, the file part `dataFile` whose buffer is followed
// by two CR LF, the "Upload" part, and the close delimiter with nothing after it.
class ReaderMultipartBody {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    // 32 letters a..y, made once per process run.
    static const std::string& boundary();
    static std::string contentType();
    static std::string build(std::string_view bytes, std::string_view fileName, Parameters parameters);
};
