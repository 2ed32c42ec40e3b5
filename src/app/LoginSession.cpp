/*
 * Opens, closes and ends the login session; lastStamp_ outlives close, so sessions get 1, 2, 3 and
 * an ended one's stamp stays stale.
 */
#include "app/LoginSession.h"

LoginSession::Stamp LoginSession::open(std::string sessionID) {
    sessionID_ = std::move(sessionID);
    stamp_ = ++lastStamp_;
    return stamp_;
}

void LoginSession::close() {
    sessionID_.reset();
    stamp_ = NONE;
}

bool LoginSession::terminate(Stamp stamp) {
    if (!isCurrent(stamp)) return false;
    close();
    // Copied: the teardown may replace the handler.
    if (auto handler = onTerminated_) handler();
    return true;
}
