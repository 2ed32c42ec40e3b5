/*
 * Signs a user in: the throttle decides whether the password may be checked, the accounts check
 * it, and the sessions issue an id. Each path past admit() reports an outcome through settle(),
 * which frees the place the attempt held. A refused attempt skips both the check and settle().
 */
#include "SignInScript.h"

#include "Accounts.h"
#include "Sessions.h"
#include "SignInThrottle.h"

SignInScript::SignInScript(Accounts& accounts, Sessions& sessions, SignInThrottle& throttle)
    : _accounts(accounts), _sessions(sessions), _throttle(throttle)
{
}

Reply SignInScript::handle(const ApiRequest& request)
{
    const auto name = request.fields.get("userID");
    const auto password = request.fields.get("password");
    // Refused before the throttle is asked, so such a request counts as no failure.
    if (!name || !password)
        return Reply::failure(ApiError::wrongCredentials());
    if (!_throttle.admit(*name, request.clientAddress)) {
        Reply refused = Reply::failure(ApiError::wrongCredentials());
        refused.outcome += ", throttled";
        return refused;
    }
    std::optional<std::int64_t> user;
    try {
        user = _accounts.signIn(*name, *password);
        if (!user) {
            _throttle.settle(*name, request.clientAddress, SignInThrottle::Outcome::Failed);
            return Reply::failure(ApiError::wrongCredentials());
        }
    } catch (...) {
        // An error says nothing about the password, so the place is given back without counting a
        // failure.
        _throttle.settle(*name, request.clientAddress, SignInThrottle::Outcome::Unchecked);
        throw;
    }
    // Settled outside the try block, so an exception from opening the session does not settle the
    // attempt again.
    _throttle.settle(*name, request.clientAddress, SignInThrottle::Outcome::Succeeded);
    return Reply::signedIn(_sessions.open(*user));
}
