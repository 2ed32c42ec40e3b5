#pragma once

#include <cstddef>
#include <string>

namespace httplib {
class ContentReader;
struct Request;
}

// A request body read whole, up to a limit. Compressed bodies (gzip, deflate,
// br) are inflated here rather than by the library, which would inflate all of
// one before anyone saw its size: inflating stops at the limit, and the rest
// is read unopened and dropped, so that the client still gets its reply on a
// connection that stays in step.
struct RequestBody {
    std::string bytes;
    bool complete = true; // false: cut short, undecodable or an unknown coding
    bool tooLarge = false;

    // The multipart body comes raw as well: the library's own multipart parser
    // is not used. `limit` 0 reads and drops everything.
    static RequestBody read(const httplib::Request& request, const httplib::ContentReader& reader,
                            std::size_t limit);
};
