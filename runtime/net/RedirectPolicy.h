#pragma once

class QUrl;

namespace rt {

// Which redirects a load follows: to the same host only, over http or https,
// and never from https back to http. Every loader checks each hop with it.
class RedirectPolicy {
public:
    static bool allows(const QUrl& from, const QUrl& to);
};

} // namespace rt
