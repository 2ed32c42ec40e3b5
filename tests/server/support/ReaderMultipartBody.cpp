/*
 * Assembles a multipart upload by hand, since the order of its parts and its line ends must be
 * exact. The content type and the body draw on the same boundary, so the two always match within
 * one process.
 */
#include "ReaderMultipartBody.h"

#include <random>

const std::string& ReaderMultipartBody::boundary()
{
    static const std::string made = [] {
        std::mt19937 random(std::random_device{}());
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::string letters;
        // The product truncates to 0..24, which gives the character codes 97..121, "a" to "y".
        for (int i = 0; i < 32; ++i)
            letters.push_back(static_cast<char>(97 + static_cast<int>(unit(random) * 25)));
        return letters;
    }();
    return made;
}

std::string ReaderMultipartBody::contentType()
{
    return "multipart/form-data; boundary=" + boundary();
}

std::string ReaderMultipartBody::build(std::string_view bytes, std::string_view fileName,
                                       Parameters parameters)
{
    const std::string crlf = "\r\n";
    const std::string dashes = "--";
    const std::string& b = boundary();
    // The parameters were taken by value, so this leaves the caller's list alone and puts Filename
    // after its entries.
    parameters.emplace_back("Filename", std::string(fileName));

    std::string body;
    for (const auto& [name, value] : parameters) {
        body += dashes + b + crlf;
        body += "Content-Disposition: form-data; name=\"" + name + "\"" + crlf;
        body += crlf;
        body += value + crlf;
    }
    body += dashes + b + crlf;
    body += "Content-Disposition: form-data; name=\"dataFile\"; filename=\"" + std::string(fileName) + "\"" + crlf;
    body += "Content-Type: application/octet-stream" + crlf;
    body += crlf;
    // A multipart reader counts the last CR LF as part of the next delimiter, so a 10-byte buffer
    // arrives as 12 bytes.
    body += std::string(bytes) + crlf + crlf;

    body += dashes + b + crlf;
    body += "Content-Disposition: form-data; name=\"Upload\"" + crlf;
    body += crlf;
    body += "Submit Query" + crlf;
    body += dashes + b + dashes;
    return body;
}
