#pragma once

#include "framework/net/ApiRequest.h"

#include <functional>
#include <optional>
#include <string>

// The login session: its id, held from a successful sign-in until the
// session ends, and a stamp per session so that a reply can be told apart
// from replies to requests of an earlier session.
class LoginSession {
public:
    using Stamp = SessionStamp;
    static constexpr Stamp NONE = 0;  // built while no session was open

    // The open session's id; none before the first sign-in and after the end.
    const std::optional<std::string>& sessionID() const { return sessionID_; }
    bool isOpen() const { return stamp_ != NONE; }
    // The stamp a request built now records.
    Stamp stamp() const { return stamp_; }
    bool isCurrent(Stamp stamp) const { return stamp != NONE && stamp == stamp_; }

    // A successful sign-in opens a new session; its stamp is new to the run.
    Stamp open(std::string sessionID);
    // Forgets the id; the ended session's stamp never becomes current again.
    void close();

    // The teardown that follows the server's end of a session (the entry
    // object's): it clears the id, finalises the services and shows the
    // login form again.
    void setTerminationHandler(std::function<void()> handler) { onTerminated_ = std::move(handler); }
    // Ends the session the stamp belongs to when it is the open one: closes
    // it first, so that further replies of it end nothing, then runs the
    // teardown. False when that session is not the open one.
    bool terminate(Stamp stamp);

private:
    std::optional<std::string> sessionID_;
    Stamp stamp_ = NONE;
    Stamp lastStamp_ = NONE;
    std::function<void()> onTerminated_;
};
