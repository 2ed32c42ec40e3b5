/*
 * Builds the failure replies, each with a fixed code, a short message and a longer description.
 * Arguments are put into the texts as they are, without escaping, so callers should pass names and
 * phrases of their own rather than request data.
 */
#include "ApiError.h"

ApiError ApiError::sessionEnded()
{
    return {SESSION_ENDED, "Session expired.",
            "The session id is unknown, missing or has expired. Please sign in again."};
}

ApiError ApiError::wrongCredentials()
{
    return {WRONG_CREDENTIALS, "Invalid user ID or password.",
            "The user ID and the password do not match an account."};
}

ApiError ApiError::missingParameter(std::string_view name)
{
    return {MISSING_PARAMETER, "Missing parameter.",
            "The request has no value for " + std::string(name) + "."};
}

ApiError ApiError::unknownValue(std::string_view name)
{
    // The value itself is not echoed: a stray control byte would make the whole
    // reply malformed, and the reader counts a malformed reply as success.
    return {UNKNOWN_VALUE, "Unknown " + std::string(name) + ".",
            "The site has no document for that " + std::string(name) + "."};
}

// allowed is a phrase, not a list: "GET and POST" gives "loadPageBinaryData.php answers GET and
// POST only."
ApiError ApiError::wrongMethod(std::string_view script, std::string_view allowed)
{
    return {WRONG_METHOD, "Wrong request method.",
            std::string(script) + " answers " + std::string(allowed) + " only."};
}

ApiError ApiError::tooLarge(std::size_t limit)
{
    return {TOO_LARGE, "Upload too large.",
            "The server takes at most " + std::to_string(limit) + " bytes."};
}

ApiError ApiError::notStored()
{
    return {NOT_STORED, "Nothing stored.", "No data is stored under the original name."};
}

ApiError ApiError::nameTaken()
{
    return {NAME_TAKEN, "Name taken.", "Data is already stored under the new name."};
}

// Here what is the entire description, so it must be a full sentence with its period.
ApiError ApiError::malformed(std::string_view what)
{
    return {MALFORMED, "Malformed request.", std::string(what)};
}

// Here what is only a noun phrase, set between "no readable" and the closing period.
ApiError ApiError::documentMissing(std::string_view what)
{
    return {DOCUMENT_MISSING, "Document not available.",
            "The site holds no readable " + std::string(what) + "."};
}

// Carries no detail; Api::reply() logs the exception's text before it answers with this.
ApiError ApiError::storageFailed()
{
    return {STORAGE_FAILED, "Storage error.", "The server could not read or write its data."};
}

ApiError ApiError::unknownScript()
{
    return {UNKNOWN_SCRIPT, "Unknown script.", "There is no such script."};
}
