#pragma once

#include "FormFields.h"
#include "MultipartParser.h"

#include <cstdint>
#include <string>
#include <vector>

// A script request once its parameters are read from the place its script
// takes them (query, form body or multipart body).
struct ApiRequest {
    std::string method;
    // The peer's numeric address, for the sign-in throttle.
    std::string clientAddress;
    FormFields fields;
    // savePageBinaryData.php: every part, the file part `dataFile` among them.
    std::vector<MultipartParser::Part> parts;
    // The signed-in user, once the session is checked.
    std::int64_t userId = 0;
};
