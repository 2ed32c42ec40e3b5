#pragma once

#include "ApiClient.h"

#include <string>

// The keys of one piece of page data.
struct Place {
    std::string pageSession;
    std::string isbn;
    std::string page;
    std::string dataId;
};

// The page data requests the reader sends, each in its own encoding.
class PageDataClient {
public:
    PageDataClient(ApiClient& api, std::string session);

    // saveByteArrayAdv: the plain data id in the body.
    httplib::Result saveAdv(const Place& at, const std::string& bytes);
    // uploadFileByByteArray: `dataID` URI-encoded, the file name plain.
    httplib::Result uploadByteArray(const Place& at, const std::string& bytes);
    // uploadFile: an ordinary multipart body, made by the HTTP library.
    httplib::Result uploadFile(const Place& at, const std::string& bytes);
    // loadByteArrayAdv: query variables, form-encoded.
    httplib::Result loadGet(const Place& at);
    // getResourceRequest: a built query with the data id URI-encoded, and the
    // same values as body variables.
    httplib::Result loadPost(const Place& at);
    // changeUploadedFileLocation: plain names in the body.
    httplib::Result move(const Place& from, const Place& to);

private:
    ApiClient& _api;
    std::string _session;
};
