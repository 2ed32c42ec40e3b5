#pragma once

#include "runtime/net/NetError.h"

#include <string>

namespace rt {

// Which addresses the runtime loads: http and https from the web, and local
// files (relative paths and file: addresses) inside one root folder, by
// default the application's own folder. Everything else is refused.
class AddressRules {
public:
    enum class Kind { Web, LocalFile, Refused };
    enum class Refusal { None, Scheme, OutsideRoot, Malformed };

    struct Target {
        Kind kind = Kind::Refused;
        // Web: the address as given; LocalFile: the absolute, cleaned path.
        std::string value;
        Refusal refusal = Refusal::Malformed;
    };

    // Against the application's folder (Files::applicationFolder()).
    static Target resolve(const std::string& address);
    static Target resolve(const std::string& address, const std::string& root);
    // The security error a loader reports for a refused address.
    static NetError refusalError(Refusal why);

    // The scheme before the first ":", in lower case; empty when there is none.
    static std::string schemeOf(const std::string& address);
};

} // namespace rt
