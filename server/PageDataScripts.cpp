/*
 * Answers page data requests by turning form fields into a PageData key, calling the storage class
 * and mapping its result to a reply. The data id is checked before storage is reached, so a
 * request without one changes nothing. Saving adds two steps: decoding the id and finding the
 * uploaded part within the size limit.
 */
#include "PageDataScripts.h"

#include "PageData.h"

#include <algorithm>

namespace {

// Empty ISBN, page and page session are valid keys; the data id is not.
std::optional<PageData::Key> keyFrom(const FormFields& fields, const char* suffix = "")
{
    // With the suffix "Ori" the fields read are isbnOri, pageIDOri, pageSessionIDOri and
    // dataIDOri.
    const std::string s(suffix);
    PageData::Key key{fields.get("isbn" + s).value_or(""), fields.get("pageID" + s).value_or(""),
                      fields.get("pageSessionID" + s).value_or(""),
                      fields.get("dataID" + s).value_or("")};
    if (key.dataId.empty())
        return std::nullopt;
    return key;
}

} // namespace

PageDataScripts::PageDataScripts(PageData& pageData, std::size_t uploadLimit)
    : _pageData(pageData), _uploadLimit(uploadLimit)
{
}

Reply PageDataScripts::load(const ApiRequest& request)
{
    const auto key = keyFrom(request.fields);
    if (!key)
        return Reply::failure(ApiError::missingParameter("dataID"));
    // Missing data and stored empty data give the same empty body.
    return Reply::bytes(_pageData.load(request.userId, *key).value_or(""));
}

Reply PageDataScripts::save(const ApiRequest& request)
{
    auto key = keyFrom(request.fields);
    if (!key)
        return Reply::failure(ApiError::missingParameter("dataID"));
    // Only save() decodes: a field holding a%20b is stored as "a b", and load() and move() must
    // name it that way. The id is checked again because the decoded form is the key.
    key->dataId = FormFields::decode(key->dataId, FormFields::Decoding::Percent);
    if (key->dataId.empty())
        return Reply::failure(ApiError::missingParameter("dataID"));

    const auto file = std::find_if(request.parts.begin(), request.parts.end(),
                                   [](const auto& part) { return part.name == "dataFile"; });
    if (file == request.parts.end())
        return Reply::failure(ApiError::missingParameter("dataFile"));
    // A file of exactly the limit is kept and one byte more is refused; an empty file is saved as
    // zero bytes.
    if (file->data.size() > _uploadLimit)
        return Reply::failure(ApiError::tooLarge(_uploadLimit));
    _pageData.save(request.userId, *key, file->data);
    return Reply::success();
}

Reply PageDataScripts::move(const ApiRequest& request)
{
    const auto from = keyFrom(request.fields, "Ori");
    if (!from)
        return Reply::failure(ApiError::missingParameter("dataIDOri"));
    const auto to = keyFrom(request.fields, "New");
    if (!to)
        return Reply::failure(ApiError::missingParameter("dataIDNew"));
    switch (_pageData.move(request.userId, *from, *to)) {
    case PageData::MoveResult::Moved:
        return Reply::success();
    case PageData::MoveResult::SourceMissing:
        return Reply::failure(ApiError::notStored());
    case PageData::MoveResult::TargetTaken:
        return Reply::failure(ApiError::nameTaken());
    }
    // Reached only by a value outside the three enumerators.
    return Reply::failure(ApiError::storageFailed());
}
