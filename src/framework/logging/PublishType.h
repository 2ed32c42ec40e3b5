#pragma once

#include <string_view>

// The modes of the error reporter: only "debug" writes the lines of printd
// and printh2.
class PublishType {
public:
    PublishType() = delete;

    static constexpr const char* DEBUG = "debug";
    static constexpr const char* RELEASE = "release";

    static bool isValidType(std::string_view value) { return value == DEBUG || value == RELEASE; }
};
