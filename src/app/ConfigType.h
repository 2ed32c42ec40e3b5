#pragma once

// The `type` values of the server's configuration script "getConfig.php".
class ConfigType {
public:
    ConfigType() = delete;

    static constexpr const char* PUBLISH = "publish";
    static constexpr const char* LANGUAGE = "language";
    static constexpr const char* THEMES = "themes";
    static constexpr const char* EXTENSION = "extension";
    static constexpr const char* BOOKSHELF = "bookshelf";
    // Nothing asks for it.
    static constexpr const char* WORKSPACES = "workspaces";
};
