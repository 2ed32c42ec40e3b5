/*
 * Builds the requests that save, load and move a piece of page data, adding the stored session id
 * to each one. The three ways of saving reach the same script but differ in field order, in the
 * encoding of the data id and in who assembles the multipart body. Loading goes by GET or POST,
 * and moving names the old and the new place in one form. The ApiClient is held by reference, so
 * it must outlive this object.
 */
#include "PageDataClient.h"

#include "Encoding.h"
#include "ReaderMultipartBody.h"

PageDataClient::PageDataClient(ApiClient& api, std::string session) : _api(api), _session(std::move(session)) {}

httplib::Result PageDataClient::saveAdv(const Place& at, const std::string& bytes)
{
    // Multipart values are not encoded on the way, so a data id "a b" travels as "a b", both as
    // dataID and as the file name.
    return _api.postBody("savePageBinaryData.php",
                         ReaderMultipartBody::build(bytes, at.dataId,
                                                    {{"isbn", at.isbn},
                                                     {"pageID", at.page},
                                                     {"dataID", at.dataId},
                                                     {"pageSessionID", at.pageSession},
                                                     {"sessionID", _session}}),
                         ReaderMultipartBody::contentType());
}

httplib::Result PageDataClient::uploadByteArray(const Place& at, const std::string& bytes)
{
    // Here dataID comes last and is URI-encoded while the file name stays plain: "a b" is sent as
    // "a%20b" in the field and as "a b" in the file part.
    return _api.postBody("savePageBinaryData.php",
                         ReaderMultipartBody::build(bytes, at.dataId,
                                                    {{"isbn", at.isbn},
                                                     {"pageID", at.page},
                                                     {"pageSessionID", at.pageSession},
                                                     {"sessionID", _session},
                                                     {"dataID", encoding::uri(at.dataId)}}),
                         ReaderMultipartBody::contentType());
}

httplib::Result PageDataClient::uploadFile(const Place& at, const std::string& bytes)
{
    // Each item is name, content, file name and content type; the empty last two make a plain form
    // field, and only dataFile is sent as a file.
    const httplib::MultipartFormDataItems items = {
        {"isbn", at.isbn, "", ""},
        {"pageID", at.page, "", ""},
        {"pageSessionID", at.pageSession, "", ""},
        {"sessionID", _session, "", ""},
        {"dataID", encoding::uri(at.dataId), "", ""},
        {"dataFile", bytes, at.dataId, "application/octet-stream"},
    };
    // This bypasses ApiClient's own helpers, so the target has to spell out the /api/ prefix that
    // they would add.
    return _api.http().Post("/api/savePageBinaryData.php", items);
}

httplib::Result PageDataClient::loadGet(const Place& at)
{
    return _api.get("loadPageBinaryData.php", {{"pageSessionID", at.pageSession},
                                               {"isbn", at.isbn},
                                               {"pageID", at.page},
                                               {"dataID", at.dataId},
                                               {"sessionID", _session}});
}

httplib::Result PageDataClient::loadPost(const Place& at)
{
    // Encoded once for both uses, but the body is form-encoded again by post(). A data id "a b"
    // therefore appears as "a%20b" in the query and as "a%2520b" in the body.
    const std::string encoded = encoding::uri(at.dataId);
    // post() appends the query as given, so whatever encoding it needs has to be done here; only
    // the data id gets any.
    const std::string query = "sessionID=" + _session + "&isbn=" + at.isbn + "&pageID=" + at.page +
                              "&pageSessionID=" + at.pageSession + "&dataID=" + encoded;
    return _api.post("loadPageBinaryData.php",
                     {{"sessionID", _session},
                      {"isbn", at.isbn},
                      {"pageID", at.page},
                      {"pageSessionID", at.pageSession},
                      {"dataID", encoded}},
                     query);
}

httplib::Result PageDataClient::move(const Place& from, const Place& to)
{
    // The suffix Ori marks the keys of the current place and New those of the target; one session
    // id covers both.
    return _api.post("changePageBinaryDataInfo.php", {{"sessionID", _session},
                                                      {"isbnOri", from.isbn},
                                                      {"pageIDOri", from.page},
                                                      {"pageSessionIDOri", from.pageSession},
                                                      {"dataIDOri", from.dataId},
                                                      {"isbnNew", to.isbn},
                                                      {"pageIDNew", to.page},
                                                      {"pageSessionIDNew", to.pageSession},
                                                      {"dataIDNew", to.dataId}});
}
