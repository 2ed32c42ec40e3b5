#pragma once

// Shared by the tests of the book model: a session's log, error reporter and
// message texts in the registry, the records and prompts they leave, the
// sample site as the build lays it out, and packages written for a test.

#include "../LogRecords.h"
#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "content/Book.h"
#include "framework/logging/IReportHost.h"
#include "runtime/io/Files.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace content_test {

// The build folder: test executables lie in its tests/ folder, the sample
// site in site/ and the application's config/ in bin/.
inline std::string buildFile(const std::string& relative) {
    return QCoreApplication::applicationDirPath().toStdString() + "/../" + relative;
}

inline std::string readBuildFile(const std::string& relative) {
    auto text = rt::Files::readAll(buildFile(relative));
    EXPECT_TRUE(text.has_value()) << "cannot read " << buildFile(relative);
    return text.value_or("");
}

inline std::string samplePackage(const std::string& bookFolder) {
    return readBuildFile("site/public/content/" + bookFolder + "OEBPS/package.xml");
}

inline XmlDocument parse(const std::string& text) {
    auto parsed = XmlDocument::parse(text);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed.ok() ? *parsed.document : XmlDocument();
}

struct Host : IReportHost {
    std::vector<std::string> prompts;
    bool arePlatformReady() const override { return true; }
    void prompt(const std::string& text) override { prompts.push_back(text); }
    void exitProgram(int) override { ADD_FAILURE() << "no report here is fatal"; }
};

// A login session's reporting services, in the registry for the test's lifetime.
struct Session {
    std::shared_ptr<Host> host = std::make_shared<Host>();
    size_t seen = 0;

    Session() {
        ::logger = std::make_shared<_Logger>();
        ::debug = std::make_shared<_Debug>(::logger);
        ::messageManager = std::make_shared<_MessageManager>(::logger);
        ::debug->setHost(host);
        EXPECT_TRUE(::messageManager->loadText(readBuildFile("bin/config/messages.xml")));
    }
    ~Session() {
        ::logger.reset();
        ::debug.reset();
        ::messageManager.reset();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The lines logged since the last forget(), without their time stamps.
    std::vector<std::string> records() const {
        return log_records::records(::logger->lines(), seen);
    }
    // How many records since the last forget() contain the text.
    int logged(const std::string& text) const {
        auto all = records();
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [&](const std::string& r) { return r.find(text) != r.npos; }));
    }
    int shown(const std::string& text) const {
        return static_cast<int>(std::count_if(host->prompts.begin(), host->prompts.end(),
                                              [&](const std::string& p) { return p.find(text) != p.npos; }));
    }
    void forget() {
        seen = ::logger->lines().size();
        host->prompts.clear();
    }
};

// A book whose model is built from the package text, as a load builds it.
inline std::shared_ptr<Book> bookOf(const std::string& package, bool* built = nullptr) {
    auto book = std::make_shared<Book>();
    const bool ok = book->buildModel(parse(package));
    if (built) *built = ok;
    return book;
}

// A package of that many page images, p0 the cover when asked, with the
// given block sizes (1 when the list is short; -1 leaves the attribute out).
inline std::string packageOf(int pages, bool cover, const std::vector<int>& blockSizes = {}) {
    std::string items, refs;
    for (int i = 0; i < pages; ++i) {
        const int block = i < static_cast<int>(blockSizes.size()) ? blockSizes[static_cast<size_t>(i)] : 1;
        items += "<item id=\"p" + std::to_string(i) + "\" href=\"p" + std::to_string(i) +
                 ".jpg\" media-type=\"application/x-jpg\"" +
                 (block >= 0 ? " blockSize=\"" + std::to_string(block) + "\"" : std::string()) + "/>";
        refs += "<itemref idref=\"p" + std::to_string(i) + "\"/>";
    }
    return "<package xmlns=\"http://www.idpf.org/2007/opf\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
           "<dc:title>T</dc:title><dc:identifier id=\"isbn\">9780000000001</dc:identifier>"
           "<dc:date>2020-01-01</dc:date><dc:date>2020-12-31</dc:date>"
           "<dc:width>768</dc:width><dc:height>1024</dc:height></metadata><manifest>" +
           items + "</manifest><spine>" + refs + "</spine><guide>" +
           (cover ? "<reference type=\"cover\" title=\"Cover\" href=\"p0.jpg\"/>" : "") + "</guide></package>";
}

} // namespace content_test
