#pragma once

#include "framework/net/ApiRequest.h"

#include <memory>
#include <string>

struct WebApiContext;

// Every request of the web API, in one place: script names, methods and
// where each variable goes. Each request records the session it is built in.
class ApiRequests {
public:
    explicit ApiRequests(std::shared_ptr<const WebApiContext> context) : context_(std::move(context)) {}

    // "init.php": userID and password as typed, in the query.
    ApiRequest signInRequest(const std::string& userID, const std::string& password) const;

    ApiRequest getOPFRequest(const std::string& bookFolder, const std::string& fileName) const;
    ApiRequest getBookRequest(const std::string& bookFolder, const std::string& isbn) const;
    ApiRequest getBookRequestOffline(const std::string& bookFolder, const std::string& isbn) const;
    // type: "publish", "language", "themes", "extension" or "bookshelf".
    ApiRequest getConfigRequest(const std::string& type) const;
    ApiRequest getStyleRequest(const std::string& styleName) const;
    // The values both in the address and in the body; the data id URI-encoded.
    ApiRequest getResourceRequest(const std::string& isbn, const std::string& pageID,
                                  const std::string& pageSession, const std::string& dataID) const;
    ApiRequest getLoadProfileRequest(const std::string& isbn, const std::string& dataID) const;

    // What the uploads and byte loads send.
    ApiRequest saveBookMetadataRequest(const std::string& isbn, const std::string& dataID,
                                       const std::string& profile) const;
    ApiRequest loadPageBinaryDataRequest(const std::string& pageSession, const std::string& isbn,
                                         const std::string& pageID, const std::string& dataID) const;
    ApiRequest changePageBinaryDataInfoRequest(const std::string& oldPageSession, const std::string& oldIsbn,
                                               const std::string& oldPageID, const std::string& oldName,
                                               const std::string& newPageSession, const std::string& newIsbn,
                                               const std::string& newPageID, const std::string& newName) const;
    // The multipart uploads' address; their body comes from URLRequestWrapper.
    std::string savePageBinaryDataAddress() const;

private:
    ApiRequest make(const std::string& url, rt::Request::Method method) const;

    std::shared_ptr<const WebApiContext> context_;
};
