#pragma once

#include <filesystem>
#include <string>

// The content type of a served file, by its extension.
class ContentTypes {
public:
    static std::string of(const std::filesystem::path& file);
};
