#pragma once

#include <string>

// Where the web API and the books' files are; both come from the runtime's
// settings.
struct ApiSettings {
    std::string siteRoot;  // the books' files lie under it
    std::string apiHost;   // the site root followed by "api/"

    static ApiSettings fromSiteRoot(const std::string& root) { return ApiSettings{root, root + "api/"}; }
};
