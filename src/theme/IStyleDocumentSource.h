#pragma once

#include "framework/utils/XmlDocument.h"

#include <functional>
#include <optional>
#include <string>

// How a theme gets its style document: the "getStyle.php" request with the
// theme's id as "style", the reply parsed as it arrives (no common reply
// check). `loaded` runs later, on the event thread, once a document is in;
// a transfer or parse failure is the source's to report, and then `loaded`
// never runs.
class IStyleDocumentSource {
public:
    using Loaded = std::function<void(XmlDocument)>;
    // The address of the request that failed, fit for logs.
    using Failed = std::function<void(const std::optional<std::string>& address)>;

    virtual ~IStyleDocumentSource() = default;
    virtual void loadStyle(const std::string& styleName, Loaded loaded) = 0;
    // The same, and `failed` runs instead of `loaded` once the source has
    // reported its failure, so that whoever waits for the theme can stop
    // waiting. A source that cannot fail needs only the plain form.
    virtual void loadStyle(const std::string& styleName, Loaded loaded, Failed failed) {
        (void)failed;
        loadStyle(styleName, std::move(loaded));
    }
};
