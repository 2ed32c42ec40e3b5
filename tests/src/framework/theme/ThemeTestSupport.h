#pragma once

// Shared by the style and theme tests: the source tree's files, parsing, and
// the records a style lookup leaves in the log.

#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "framework/theme/StyleLog.h"
#include "framework/utils/XmlDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace theme_test {

// This header lies in tests/src/framework/theme/ of the source tree.
inline std::filesystem::path sourceFile(const std::string& relative) {
    return std::filesystem::path(__FILE__).parent_path() / "../../../.." / relative;
}

inline std::string readSourceFile(const std::string& relative) {
    std::ifstream in(sourceFile(relative), std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << sourceFile(relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline XmlDocument parse(const std::string& text) {
    auto parsed = XmlDocument::parse(text);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed.ok() ? *parsed.document : XmlDocument();
}

inline XmlDocument sampleStyle() { return parse(readSourceFile("site/private/styles/calmblue.xml")); }

// A log with the application's own message texts, and the style log on it.
struct LogCapture {
    std::shared_ptr<_Logger> logger = std::make_shared<_Logger>();
    std::shared_ptr<_MessageManager> messages = std::make_shared<_MessageManager>(logger);
    std::shared_ptr<StyleLog> log = std::make_shared<StyleLog>(logger, messages);

    LogCapture() { EXPECT_TRUE(messages->loadText(readSourceFile("src/config/messages.xml"))); }

    // The logged lines without their time stamps.
    std::vector<std::string> records() const {
        std::vector<std::string> out;
        for (const std::string& line : logger->lines()) {
            size_t bar = line.find(" | ");
            out.push_back(bar == std::string::npos ? line : line.substr(bar + 3));
        }
        return out;
    }
};

} // namespace theme_test
