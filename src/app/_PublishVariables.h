#pragma once

#include "framework/net/XMLLoader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The publish settings: how this installation behaves for its publisher. A
// reply only overrides values of the built-in default document, which alone
// fixes the resource limits. The getters read the settings document by one of
// three number rules: the integer rule (cut toward zero; empty or not a
// number 0), the number rule (empty 0, not a number NaN) and the switch rule
// of the toolbar buttons (a non-zero number disables; not a number does not).
class _PublishVariables final : public XMLLoader {
public:
    // A fresh copy of the built-in default document.
    static XmlDocument defaultDocument();

    // Loads the publisher's settings (the "publish" request of getConfig.php).
    void loadDefinition(const ApiRequest& request) { load(request); }

    // The launch parameters (the launch status document), applied once
    // after the settings are in.
    void applyVariables(const XmlDocument& status);

    bool directToReader() const;
    std::string isbn() const;
    std::string defaultOpenPageID() const;
    const std::optional<std::vector<std::string>>& filterBooks() const { return _filterBooks; }
    bool appearSingleBook() const;
    bool showBranding() const;
    std::string websiteLink() const;
    std::string helpLink() const;
    std::string defaultLanguage() const;
    double defaultPresetZoom() const;
    std::int32_t blockSize() const;
    bool blockSizeLocked() const;
    bool showResourceIndex() const { return shown("resourceIndex"); }
    bool showBookmark() const { return shown("bookmark"); }
    bool showNewWindow() const { return shown("newWindow"); }
    bool showPageHistory() const { return shown("pageHistory"); }
    bool showHandTool() const { return shown("hand"); }
    bool showTour() const { return shown("tour"); }
    bool showMoreExtensions() const { return shown("moreExtensions"); }
    // At most the page cache's own limit; a larger setting is cut and logged.
    std::uint32_t pageCacheSize() const;
    std::int32_t maxResourceFileSize() const;
    std::int32_t maxRecordLength() const;
    // The file extension of page images (the id of a book's content
    // template) and the media type of page items.
    static std::string sourceExtension() { return "jpg"; }
    static std::string sourceMediaType() { return "application/x-jpg"; }

    // The flow's steps: by position (null outside), by element name in
    // document order, and the position of the first of a name (-1 if none).
    XmlNode getStepByIndex(int index) const;
    std::vector<XmlNode> getStepsByType(std::string_view type) const;
    int getStepIndexByType(std::string_view type) const;

protected:
    // Nothing for a reply the common check turns down; otherwise the reply's
    // values over a copy of the default, or the plain copy when it does not
    // parse.
    XmlDocument _parseXML(const std::string& text) override;

private:
    // Sets the book filter when the reply names books.
    XmlDocument _overlay(const XmlDocument& reply);
    // The attribute's text at a dotted path below the root ("" when
    // missing); nothing, reported, before the document is in.
    std::optional<std::string> read(std::string_view path, std::string_view attribute) const;
    std::optional<std::string> readText(std::string_view path) const;
    bool integerSwitch(std::string_view path, std::string_view attribute) const;
    bool shown(const char* button) const;
    std::optional<XmlNode> steps() const;

    std::optional<std::vector<std::string>> _filterBooks;
};
