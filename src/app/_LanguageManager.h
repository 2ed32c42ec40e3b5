#pragma once

#include "framework/logging/LogValue.h"
#include "framework/net/XMLLoader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The interface texts: captions, labels, tooltips and prompts looked up by a
// dotted path in the language document the server sends (root "language"
// with its "code", nested groups, texts in the leaves). Controls may listen
// for a plain change notice, which never comes: the language is fixed for
// the whole run.
class _LanguageManager final : public XMLLoader {
public:
    bool inited() const { return !_src.isNull(); }
    // The root's "code"; nothing, reported, before the document is in.
    std::optional<std::string> languageCode() const;
    // The language cannot be switched while the application runs.
    void setLanguageCode(const std::string&) {}

    // The text at a dotted path ("ui.housebar.title") with "{0}", "{1}"...
    // filled from values in order; a group's path gives its markup. Nothing
    // for an empty path, a missing group (logged SEVERE) or a missing text
    // (logged as 10048).
    std::optional<std::string> getResourceString(std::string_view path, const std::vector<LogValue>& values = {}) const;

protected:
    // Nothing for a reply the common check turns down.
    XmlDocument _parseXML(const std::string& text) override;

private:
    void walkFailed(std::string_view path) const;
};
