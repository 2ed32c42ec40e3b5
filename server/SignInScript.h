#pragma once

#include "ApiRequest.h"
#include "Reply.h"

class Accounts;
class Sessions;

// init.php: `userID` and `password` in the query; answers a new `sessionID`.
class SignInScript {
public:
    SignInScript(Accounts& accounts, Sessions& sessions);

    Reply handle(const ApiRequest& request);

private:
    Accounts& _accounts;
    Sessions& _sessions;
};
