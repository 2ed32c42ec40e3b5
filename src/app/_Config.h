#pragma once

#include "framework/net/XMLLoader.h"

#include <optional>
#include <string>

// The local configuration "config/config.xml": the switch that turns the
// structure checks of every XML document on or off, and the paths of a local
// installation (read by nothing but kept for it). Each setting is an
// attribute of a child of the root "config".
class _Config final : public XMLLoader {
public:
    static constexpr const char* CONFIG_DIR = "config/";
    static constexpr const char* CONFIG_PATH = "config.xml";

    using XMLLoader::load;
    // Loads the local file, whatever the request.
    void load(const ApiRequest& request) override;
    void load() { load(ApiRequest()); }
    // A configuration held in hand instead of loaded (tests of other loaders).
    void setDocument(XmlDocument document) { _src = std::move(document); }

    // True while no document is held, so documents that arrive before the
    // configuration are checked.
    bool checkXMLStructure() const;
    // The configuration folder, loaded or not.
    static std::string dir() { return CONFIG_DIR; }

    // The attribute's text ("" when absent); nothing before the document is
    // in, reported as an empty access.
    std::optional<std::string> pluginDir() const { return setting("plugin", "dir"); }
    std::optional<std::string> moduleDir() const { return setting("module", "dir"); }
    std::optional<std::string> extensionDefinition() const { return setting("extension", "definition"); }
    std::optional<std::string> bookshelfDefinition() const { return setting("bookshelf", "definition"); }
    std::optional<std::string> bookshelfDirectory() const { return setting("bookshelf", "dir"); }
    std::optional<std::string> workspacesDefinition() const { return setting("workspace", "definition"); }
    std::optional<std::string> publishDefinition() const { return setting("publish", "definition"); }
    std::optional<std::string> themesDefinition() const { return setting("theme", "definition"); }
    std::optional<std::string> themesDirectory() const { return setting("theme", "dir"); }
    std::optional<std::string> languageDirectory() const { return setting("language", "dir"); }

protected:
    // Fills the settings that have defaults into the document held in memory
    // (never the file), with a warning each; never holds the document back.
    bool _checkXMLStructure(const XmlDocument& document) override;

private:
    std::optional<std::string> setting(const char* element, const char* attribute) const;
    void fillDefault(XmlNode root, const char* element, const char* attribute, const char* value) const;
};
