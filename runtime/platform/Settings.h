#pragma once

#include "runtime/net/TransferLimits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

// Where the application finds its server: the site root, the maker's website
// and the launch line. Read from "reader.ini" (key siteRoot and website) in
// the user's configuration folder and next to the executable, the first
// file that has a key winning; the command line overrides both:
//   --site-root URL   --website URL   --launch "isbn=... defaultOpenPage=..."
//   --step-time-limit SECONDS (key stepTimeLimit: how long one server step of
//   the start-up may take before it counts as a network failure)
//   --transfer-time-limit SECONDS (key transferTimeLimit: how long any
//   transfer may go without data before it fails as an I/O error)
//   --reply-size-limit BYTES (key replySizeLimit: the largest reply a load
//   takes; a larger one fails as an I/O error)
// (also --name=value). The launch line is only what --launch gives, empty
// by default.
class Settings {
public:
    static constexpr const char* FILE_NAME = "reader.ini";
    static constexpr const char* SITE_ROOT_KEY = "siteRoot";
    static constexpr const char* WEBSITE_KEY = "website";
    static constexpr const char* STEP_TIME_LIMIT_KEY = "stepTimeLimit";
    static constexpr double DEFAULT_STEP_TIME_LIMIT_S = 60;
    static constexpr const char* TRANSFER_TIME_LIMIT_KEY = "transferTimeLimit";
    static constexpr const char* REPLY_SIZE_LIMIT_KEY = "replySizeLimit";
    // The demo content server, when nothing says otherwise.
    static constexpr const char* DEFAULT_SITE_ROOT = "http://127.0.0.1:8750/";

    // arguments: the command line without the program's name.
    static Settings load(const std::vector<std::string>& arguments);
    static Settings load(const std::vector<std::string>& arguments, const std::vector<std::string>& iniFiles);
    // The user's configuration folder first, then the executable's folder.
    static std::vector<std::string> defaultFiles();

    // Always ends with "/".
    const std::string& siteRoot() const { return siteRoot_; }
    // The site root followed by "api/".
    std::string apiBase() const { return siteRoot_ + "api/"; }
    const std::string& website() const { return website_; }
    const std::string& launchLine() const { return launch_; }
    // Seconds; a value that is not a positive number keeps the default.
    double stepTimeLimit() const { return stepTimeLimit_; }
    // Both keep their defaults (60 s, 64 MiB) unless given a positive number.
    double transferTimeLimit() const { return transferTimeLimit_; }
    std::int64_t replySizeLimit() const { return replySizeLimit_; }
    // What every loader takes unless its request says otherwise.
    TransferLimits transferLimits() const;
    // What was wrong on the command line (an option without its value).
    const std::vector<std::string>& problems() const { return problems_; }

    // The settings of this run: loaded from QCoreApplication's arguments
    // when first asked for, unless set before.
    static const Settings& current();
    static void setCurrent(Settings settings);

private:
    std::string siteRoot_ = DEFAULT_SITE_ROOT;
    std::string website_ = DEFAULT_SITE_ROOT;
    std::string launch_;
    double stepTimeLimit_ = DEFAULT_STEP_TIME_LIMIT_S;
    double transferTimeLimit_ = TransferLimits::DEFAULT_TIME_LIMIT_MS / 1000.0;
    std::int64_t replySizeLimit_ = TransferLimits::DEFAULT_SIZE_LIMIT;
    std::vector<std::string> problems_;
};

} // namespace rt
