#include "SignInScript.h"

#include "Accounts.h"
#include "Sessions.h"

SignInScript::SignInScript(Accounts& accounts, Sessions& sessions)
    : _accounts(accounts), _sessions(sessions)
{
}

Reply SignInScript::handle(const ApiRequest& request)
{
    const auto name = request.fields.get("userID");
    const auto password = request.fields.get("password");
    if (!name || !password)
        return Reply::failure(ApiError::wrongCredentials());
    const auto user = _accounts.signIn(*name, *password);
    if (!user)
        return Reply::failure(ApiError::wrongCredentials());
    return Reply::signedIn(_sessions.open(*user));
}
