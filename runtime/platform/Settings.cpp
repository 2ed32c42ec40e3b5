/*
 * Builds the run's settings in layers: built-in defaults, then the ini files, then the command
 * line. The limits stay text until all layers are read, so one check serves both sources. Bad
 * input does not stop the loading; it is noted in the problems and the settings stay usable. One
 * result is held for the process, loaded by current() on first use or put there by setCurrent().
 */
#include "runtime/platform/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <optional>

namespace rt {

namespace {

// Gives the first value of the key that is not blank, trimmed. A missing file or a blank value
// passes the search on, so a key left empty in the user's file does not hide the one next to the
// executable.
std::optional<std::string> fromFiles(const std::vector<std::string>& files, const char* key) {
    for (const auto& path : files) {
        if (!QFileInfo(QString::fromStdString(path)).isFile()) continue;
        QSettings ini(QString::fromStdString(path), QSettings::IniFormat);
        const QVariant value = ini.value(QString::fromUtf8(key));
        if (value.isValid() && !value.toString().trimmed().isEmpty()) return value.toString().trimmed().toStdString();
    }
    return std::nullopt;
}

// A positive, finite number; none (and a problem noted) for anything else.
std::optional<double> positive(const std::string& text, const char* option, const char* what,
                               std::vector<std::string>& problems) {
    // Empty text means the limit was not given, which is no problem to note.
    if (text.empty()) return std::nullopt;
    bool ok = false;
    const double value = QString::fromStdString(text).toDouble(&ok);
    // Qt also reads "inf" and "nan" as numbers, so ok alone is not enough.
    if (ok && value > 0 && std::isfinite(value)) return value;
    problems.push_back(std::string(option) + " takes a positive number of " + what);
    return std::nullopt;
}

// Empty until the settings are first loaded or set, which is how current() knows whether to load.
std::optional<Settings>& currentSettings() {
    static std::optional<Settings> s;
    return s;
}

} // namespace

std::vector<std::string> Settings::defaultFiles() {
    std::vector<std::string> files;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (!config.isEmpty()) files.push_back((config + "/" + FILE_NAME).toStdString());
    // Qt needs its application object for this path, so that must exist before the default files
    // are looked up.
    files.push_back((QCoreApplication::applicationDirPath() + "/" + FILE_NAME).toStdString());
    return files;
}

Settings Settings::load(const std::vector<std::string>& arguments) { return load(arguments, defaultFiles()); }

Settings Settings::load(const std::vector<std::string>& arguments, const std::vector<std::string>& iniFiles) {
    Settings s;
    if (auto v = fromFiles(iniFiles, SITE_ROOT_KEY)) s.siteRoot_ = *v;
    if (auto v = fromFiles(iniFiles, WEBSITE_KEY)) s.website_ = *v;
    std::string stepLimit, transferLimit, sizeLimit;
    if (auto v = fromFiles(iniFiles, STEP_TIME_LIMIT_KEY)) stepLimit = *v;
    if (auto v = fromFiles(iniFiles, TRANSFER_TIME_LIMIT_KEY)) transferLimit = *v;
    if (auto v = fromFiles(iniFiles, REPLY_SIZE_LIMIT_KEY)) sizeLimit = *v;

    // Each option writes straight to its target, so it replaces the ini value, and the last one
    // wins when it is given twice.
    const std::pair<const char*, std::string*> options[] = {{"--site-root", &s.siteRoot_},
                                                            {"--website", &s.website_},
                                                            {"--launch", &s.launch_},
                                                            {"--step-time-limit", &stepLimit},
                                                            {"--transfer-time-limit", &transferLimit},
                                                            {"--reply-size-limit", &sizeLimit}};
    // Arguments that match no option are passed over without a note.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        for (const auto& [name, target] : options) {
            const std::string prefix = std::string(name) + "=";
            if (arg.starts_with(prefix)) {
                *target = arg.substr(prefix.size());
            } else if (arg == name) {
                // Stepping i over the value keeps it from being read as an option itself; arg
                // still refers to the option's name.
                if (i + 1 < arguments.size()) {
                    *target = arguments[++i];
                } else {
                    s.problems_.push_back(std::string(name) + " needs a value");
                }
            }
        }
    }
    // A bad value falls back to the built-in default, not to the file's: "--step-time-limit abc"
    // over stepTimeLimit=30 gives 60.
    if (auto v = positive(stepLimit, "--step-time-limit", "seconds", s.problems_)) s.stepTimeLimit_ = *v;
    if (auto v = positive(transferLimit, "--transfer-time-limit", "seconds", s.problems_)) s.transferTimeLimit_ = *v;
    // Whole bytes, and at least one.
    if (auto v = positive(sizeLimit, "--reply-size-limit", "bytes", s.problems_))
        s.replySizeLimit_ = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::min(*v, 9.0e18)));
    // Catches "--site-root=" with nothing after it; back() below needs at least one character.
    if (s.siteRoot_.empty()) s.siteRoot_ = DEFAULT_SITE_ROOT;
    // The API base and the books' addresses are appended to it.
    if (s.siteRoot_.back() != '/') s.siteRoot_ += '/';
    return s;
}

TransferLimits Settings::transferLimits() const {
    // At least a millisecond, and never past what the clock counts.
    const double ms = std::clamp(transferTimeLimit_ * 1000, 1.0, 9.0e15);
    // The cast cuts the fraction off: 1.2345 s gives 1234 ms.
    return {static_cast<std::int64_t>(ms), replySizeLimit_};
}

const Settings& Settings::current() {
    auto& s = currentSettings();
    if (!s) {
        std::vector<std::string> args;
        const QStringList all = QCoreApplication::arguments();
        // Starts at 1 because the first argument is the program's name.
        for (qsizetype i = 1; i < all.size(); ++i) args.push_back(all[i].toStdString());
        s = load(args);
    }
    return *s;
}

// Once settings are loaded this assigns into the same object, so a reference from current() stays
// valid but shows the new values.
void Settings::setCurrent(Settings settings) { currentSettings() = std::move(settings); }

} // namespace rt
