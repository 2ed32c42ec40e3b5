#include "app/ApiRequests.h"

#include "app/UriEncoding.h"
#include "app/WebApiContext.h"

namespace {

std::string q(const std::string& value) { return UriEncoding::escapeQueryValue(value); }

} // namespace

ApiRequest ApiRequests::make(const std::string& url, rt::Request::Method method) const {
    ApiRequest request;
    request.url = url;
    request.method = method;
    request.session = context_->session->stamp();
    return request;
}

ApiRequest ApiRequests::signInRequest(const std::string& userID, const std::string& password) const {
    ApiRequest request = make(context_->address("init.php"), rt::Request::Method::Get);
    request.data = {{"userID", userID}, {"password", password}};
    return request;
}

ApiRequest ApiRequests::getOPFRequest(const std::string& bookFolder, const std::string& fileName) const {
    return make(context_->settings.siteRoot + "content/bookshelf/" + bookFolder + fileName, rt::Request::Method::Get);
}

ApiRequest ApiRequests::getBookRequest(const std::string& /*bookFolder*/, const std::string& isbn) const {
    ApiRequest request = make(context_->address("getBookDefinition.php"), rt::Request::Method::Get);
    request.data = {{"sessionID", context_->sessionID()}, {"isbn", isbn}};
    return request;
}

ApiRequest ApiRequests::getBookRequestOffline(const std::string& bookFolder, const std::string& /*isbn*/) const {
    return make(bookFolder + "EX/content.xml", rt::Request::Method::Get);
}

ApiRequest ApiRequests::getConfigRequest(const std::string& type) const {
    return make(context_->address("getConfig.php?sessionID=" + q(context_->sessionID()) + "&type=" + q(type)),
                rt::Request::Method::Get);
}

ApiRequest ApiRequests::getStyleRequest(const std::string& styleName) const {
    ApiRequest request = make(context_->address("getStyle.php"), rt::Request::Method::Get);
    request.data = {{"sessionID", context_->sessionID()}, {"style", styleName}};
    return request;
}

ApiRequest ApiRequests::getResourceRequest(const std::string& isbn, const std::string& pageID,
                                           const std::string& pageSession, const std::string& dataID) const {
    const std::string sessionID = context_->sessionID();
    const std::string encodedID = UriEncoding::encodeURI(dataID);
    // Some consumers use only the address (the pop-up view, the video
    // player), others send the whole request: both carry the values.
    ApiRequest request = make(context_->address("loadPageBinaryData.php?sessionID=" + q(sessionID) + "&isbn=" +
                                                q(isbn) + "&pageID=" + q(pageID) + "&pageSessionID=" +
                                                q(pageSession) + "&dataID=" + q(encodedID)),
                              rt::Request::Method::Post);
    request.data = {{"sessionID", sessionID}, {"isbn", isbn}, {"pageID", pageID},
                         {"pageSessionID", pageSession}, {"dataID", encodedID}};
    return request;
}

ApiRequest ApiRequests::getLoadProfileRequest(const std::string& isbn, const std::string& dataID) const {
    ApiRequest request = make(context_->address("loadBookMetadata.php"), rt::Request::Method::Post);
    request.data = {{"isbn", isbn}, {"dataID", dataID}, {"sessionID", context_->sessionID()}};
    return request;
}

ApiRequest ApiRequests::saveBookMetadataRequest(const std::string& isbn, const std::string& dataID,
                                                const std::string& profile) const {
    ApiRequest request = make(context_->address("saveBookMetadata.php"), rt::Request::Method::Post);
    request.data = {{"isbn", isbn}, {"dataID", dataID}, {"profile", profile},
                         {"sessionID", context_->sessionID()}};
    return request;
}

ApiRequest ApiRequests::loadPageBinaryDataRequest(const std::string& pageSession, const std::string& isbn,
                                                  const std::string& pageID, const std::string& dataID) const {
    ApiRequest request = make(context_->address("loadPageBinaryData.php"), rt::Request::Method::Get);
    request.data = {{"pageSessionID", pageSession}, {"isbn", isbn}, {"pageID", pageID},
                         {"dataID", dataID}, {"sessionID", context_->sessionID()}};
    return request;
}

ApiRequest ApiRequests::changePageBinaryDataInfoRequest(
    const std::string& oldPageSession, const std::string& oldIsbn, const std::string& oldPageID,
    const std::string& oldName, const std::string& newPageSession, const std::string& newIsbn,
    const std::string& newPageID, const std::string& newName) const {
    ApiRequest request = make(context_->address("changePageBinaryDataInfo.php"), rt::Request::Method::Post);
    request.data = {{"sessionID", context_->sessionID()}, {"isbnOri", oldIsbn},
                         {"pageIDOri", oldPageID},            {"pageSessionIDOri", oldPageSession},
                         {"dataIDOri", oldName},              {"isbnNew", newIsbn},
                         {"pageIDNew", newPageID},            {"pageSessionIDNew", newPageSession},
                         {"dataIDNew", newName}};
    return request;
}

std::string ApiRequests::savePageBinaryDataAddress() const { return context_->address("savePageBinaryData.php"); }
