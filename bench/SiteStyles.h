#pragma once

// Shared by the benchmarks drawn with the sample theme: the theme's style
// document from the build's site folder (build/site), handed over when the
// benchmark calls `pending`, as a reply arrives later.

#include "runtime/io/Files.h"
#include "theme/IStyleDocumentSource.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <string>

namespace bench {

class SiteStyles : public IStyleDocumentSource {
public:
    void loadStyle(const std::string& styleName, Loaded loaded) override {
        const std::string path =
            QCoreApplication::applicationDirPath().toStdString() + "/../site/private/styles/" + styleName + ".xml";
        auto text = rt::Files::readAll(path);
        if (!text) return (void)std::fprintf(stderr, "no sample theme at %s: drawn unstyled\n", path.c_str());
        auto parsed = XmlDocument::parse(*text);
        if (parsed.ok()) pending = [loaded, document = *parsed.document] { loaded(document); };
    }
    std::function<void()> pending;
};

} // namespace bench
