#pragma once

// Shared by the tests of src/: reading files of the source tree (the sample
// site, the shipped config/ files) and parsing XML texts.

#include "framework/utils/XmlDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace source_tree {

// Below the source tree's root (the build passes it in).
inline std::filesystem::path sourcePath(const std::string& relative) {
    return std::filesystem::path(READER_SOURCE_DIR) / relative;
}

inline std::string readSourceFile(const std::string& relative) {
    const auto path = sourcePath(relative);
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline XmlDocument parse(const std::string& text) {
    auto parsed = XmlDocument::parse(text);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed.ok() ? *parsed.document : XmlDocument();
}

} // namespace source_tree
