#pragma once

// Shared by the style and theme tests: the source tree's files, parsing, and
// the records a style lookup leaves in the log.

#include "../../SourceTreeFiles.h"

#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "framework/theme/StyleLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace theme_test {

using source_tree::parse;
using source_tree::readSourceFile;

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
