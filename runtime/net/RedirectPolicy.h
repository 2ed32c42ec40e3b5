#pragma once

class QUrl;

namespace rt {

// Which redirects a load follows: to the same origin (scheme, host and port)
// or from http to https on the same host and port, never anywhere else, so
// that what a request carries (a password, a session id) reaches no other
// server. A port that is the scheme's default counts as no port, so
// "http://h/" may go on to "https://h/". Every loader checks each hop with it.
class RedirectPolicy {
public:
    static bool allows(const QUrl& from, const QUrl& to);
};

} // namespace rt
