#pragma once

#include "framework/net/ApiRequest.h"
#include "framework/net/ResourceFile.h"
#include "framework/platform/IUploader.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct WebApiContext;
class URLRequestWrapper;

// One upload of page data to "savePageBinaryData.php", or one move of an
// uploaded file with "changePageBinaryDataInfo.php". Each handle serves one
// call; make it with std::make_shared, since its transfer holds it until the
// reply is in.
class UploaderAndroid_Reader : public IUploader {
public:
    // pageSession is the page's data session ("resources"), not the login session.
    UploaderAndroid_Reader(std::shared_ptr<const WebApiContext> context, std::string pageSession, std::string isbn,
                           std::string paperID);

    // A file chosen on the device, or a text naming a file inside the
    // application's own folder; sizeLimitKB 0 means no limit. The file is read
    // on a worker thread, so it is sent on a later turn.
    void upload(const ResourceFile& resource, const std::string& fileName, int sizeLimitKB = 0);
    void uploadByteArray(const rt::ByteBuffer& bytes, const std::string& fileName);
    void moveFromProfile(const std::string& oldPageSession, const std::string& oldIsbn, const std::string& oldPaperID,
                         const std::string& oldFileName, const std::string& newFileName);

    std::optional<std::string> fileName() const override { return _fileName; }
    std::optional<std::string> path() const override { return _path; }

    // The file a resource names, or none when it is not one to upload.
    static std::optional<std::string> localPathOf(const ResourceFile& resource, const std::string& appFolder);

private:
    // The login session an upload was asked for in: its id and its stamp.
    struct SessionAtCall {
        std::string id;
        SessionStamp stamp;
    };

    std::shared_ptr<UploaderAndroid_Reader> self();
    // The form fields of every upload; the data id URI-encoded.
    void sendBody(std::string_view bytes, const std::string& fileName, bool fromFile, const SessionAtCall& login);
    void announceLater(const char* type, std::int64_t delayMs);
    void refuse(const std::string& why);
    void onFailed(const std::string& description, bool security);

    std::shared_ptr<const WebApiContext> context_;
    std::string _sessionID;
    std::string _isbn;
    std::string _paperID;
    std::optional<std::string> _fileName;
    std::optional<std::string> _path;
};
