#pragma once

#include "ApiError.h"

#include <string>

// What a script answers. Every reply goes out with HTTP status 200: the reader
// takes any other status for a transport failure.
struct Reply {
    std::string body;
    std::string contentType;
    std::string outcome; // for the log; never carries request values

    static Reply document(std::string xml);
    static Reply bytes(std::string data);
    // <result><success>1</success></result>
    static Reply success();
    // The sign-in's success, carrying the new session id.
    static Reply signedIn(const std::string& sessionId);
    // <result><success>0</success><error code=".."><message/><description/></error></result>
    static Reply failure(const ApiError& error);
};
