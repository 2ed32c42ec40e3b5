#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A failure answered as an `error` element. 10009 is the reader's signal that
// its login session is over, so it is used for that alone.
struct ApiError {
    enum Code {
        SESSION_ENDED = 10009,
        WRONG_CREDENTIALS = 20001,
        MISSING_PARAMETER = 20002,
        UNKNOWN_VALUE = 20003,
        WRONG_METHOD = 20004,
        TOO_LARGE = 20005,
        NOT_STORED = 20006,
        NAME_TAKEN = 20007,
        MALFORMED = 20008,
        DOCUMENT_MISSING = 20010,
        STORAGE_FAILED = 20011,
        UNKNOWN_SCRIPT = 20012,
    };

    int code;
    std::string message;
    std::string description;

    static ApiError sessionEnded();
    // One answer for a wrong ID and a wrong password alike.
    static ApiError wrongCredentials();
    static ApiError missingParameter(std::string_view name);
    static ApiError unknownValue(std::string_view name);
    static ApiError wrongMethod(std::string_view script, std::string_view allowed);
    static ApiError tooLarge(std::size_t limit);
    static ApiError notStored();
    static ApiError nameTaken();
    static ApiError malformed(std::string_view what);
    static ApiError documentMissing(std::string_view what);
    static ApiError storageFailed();
    static ApiError unknownScript();
};
