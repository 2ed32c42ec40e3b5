#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// multipart/form-data bodies read by the rules of RFC 2046: a part's data ends
// right before the CR LF that starts the next delimiter, so whatever the sender
// put before that CR LF belongs to the data. The close delimiter may end the
// body without a line break.
class MultipartParser {
public:
    struct Part {
        std::string name;
        std::optional<std::string> fileName;
        std::string contentType;
        std::string data;
    };

    // The boundary of a "multipart/form-data; boundary=..." content type.
    static std::optional<std::string> boundaryOf(std::string_view contentType);
    // None when the body is not a complete multipart body with that boundary.
    static std::optional<std::vector<Part>> parse(std::string_view body, std::string_view boundary);
};
