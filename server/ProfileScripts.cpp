/*
 * Loads and saves a user's profile documents from form fields, refusing a request without a data
 * id before storage is asked.
 */
#include "ProfileScripts.h"

#include "Profiles.h"

ProfileScripts::ProfileScripts(Profiles& profiles) : _profiles(profiles) {}

Reply ProfileScripts::load(const ApiRequest& request)
{
    const auto dataId = request.fields.get("dataID");
    if (!dataId || dataId->empty())
        return Reply::failure(ApiError::missingParameter("dataID"));
    // A missing ISBN and an empty one name the same document; save() uses the same fallback, so
    // the two agree.
    const std::string isbn = request.fields.get("isbn").value_or("");
    // Nothing stored answers an empty body: the reader then starts a fresh document.
    return Reply::document(_profiles.load(request.userId, isbn, *dataId).value_or(""));
}

Reply ProfileScripts::save(const ApiRequest& request)
{
    const auto dataId = request.fields.get("dataID");
    if (!dataId || dataId->empty())
        return Reply::failure(ApiError::missingParameter("dataID"));
    const auto profile = request.fields.get("profile");
    // Only an absent field is refused. An empty profile is stored, and load() then answers as if
    // nothing were.
    if (!profile)
        return Reply::failure(ApiError::missingParameter("profile"));
    _profiles.save(request.userId, request.fields.get("isbn").value_or(""), *dataId, *profile);
    return Reply::success();
}
