/*
 * Answers three requests that each name a document by one field. Each method reads its field, lets
 * the site turn the value into a path, and hands that path to answer(), which reads the file or
 * picks the error.
 */
#include "DocumentScripts.h"

#include "Site.h"

DocumentScripts::DocumentScripts(const Site& site) : _site(site) {}

// Tells two failures apart: no path means the site does not know the value, while a path that
// cannot be read means the document is missing. `what` is the field's name, for the error.
Reply DocumentScripts::answer(const std::optional<std::filesystem::path>& file, const char* what)
{
    if (!file)
        return Reply::failure(ApiError::unknownValue(what));
    auto content = Site::readFile(*file);
    if (!content)
        return Reply::failure(ApiError::documentMissing(what));
    return Reply::document(std::move(*content));
}

Reply DocumentScripts::getConfig(const ApiRequest& request) const
{
    const auto type = request.fields.get("type");
    // Only an absent field is reported as missing; an empty value goes on to the site's lookup.
    if (!type)
        return Reply::failure(ApiError::missingParameter("type"));
    return answer(_site.configDocument(*type), "type");
}

Reply DocumentScripts::getStyle(const ApiRequest& request) const
{
    const auto style = request.fields.get("style");
    if (!style)
        return Reply::failure(ApiError::missingParameter("style"));
    return answer(_site.styleDocument(*style), "style");
}

Reply DocumentScripts::getBookDefinition(const ApiRequest& request) const
{
    const auto isbn = request.fields.get("isbn");
    if (!isbn)
        return Reply::failure(ApiError::missingParameter("isbn"));
    return answer(_site.bookDefinition(*isbn), "isbn");
}
