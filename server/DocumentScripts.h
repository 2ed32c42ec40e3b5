#pragma once

#include "ApiRequest.h"
#include "Reply.h"

#include <filesystem>
#include <optional>

class Site;

// getConfig.php, getStyle.php and getBookDefinition.php: each answers a
// document of the site, found through the site's closed tables.
class DocumentScripts {
public:
    explicit DocumentScripts(const Site& site);

    Reply getConfig(const ApiRequest& request) const;
    Reply getStyle(const ApiRequest& request) const;
    Reply getBookDefinition(const ApiRequest& request) const;

private:
    static Reply answer(const std::optional<std::filesystem::path>& file, const char* what);

    const Site& _site;
};
