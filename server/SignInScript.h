#pragma once

#include "ApiRequest.h"
#include "Reply.h"

class Accounts;
class Sessions;
class SignInThrottle;

// init.php: `userID` and `password` in the query; answers a new `sessionID`.
// A throttled attempt gets the same error as a wrong password, at once.
class SignInScript {
public:
    SignInScript(Accounts& accounts, Sessions& sessions, SignInThrottle& throttle);

    Reply handle(const ApiRequest& request);

private:
    Accounts& _accounts;
    Sessions& _sessions;
    SignInThrottle& _throttle;
};
