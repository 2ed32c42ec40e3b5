#pragma once

#include "framework/logging/LogValue.h"
#include "framework/net/ApiRequest.h"
#include "framework/utils/XmlDocument.h"
#include "runtime/core/Geometry.h"
#include "runtime/io/ByteBuffer.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IBytesLoader;
class IFileBrowser;
class IProgresser;
class IUploader;
class ResourceFile;

// The platform object, held in the global `local`: whatever the system asks
// of the device or of the server goes through it. Requests are returned for
// their callers to send; uploads and byte loads are sent here and answer
// through their handles.
class ILocal {
public:
    virtual ~ILocal() = default;

    virtual std::string serverRoot() const = 0;
    virtual std::string appPath() const = 0;
    virtual bool arePlatformReady() const = 0;
    virtual std::string platform() const = 0;
    virtual int platformCode() const = 0;
    virtual bool offline() const = 0;
    virtual std::string version() const = 0;
    virtual std::string workingDirectory() const = 0;
    virtual void setDragArea(const rt::Rect& area) = 0;
    // <params> with the launch parameters.
    virtual XmlDocument getInitStatus() const = 0;
    // The common reply check; session is the one the answered request was
    // built in (ApiRequest::session): only a reply of the open session can
    // end it.
    virtual bool parseResult(std::string_view reply, SessionStamp session) = 0;
    // The same on a reply the caller has already parsed (XmlDocument::parse).
    virtual bool parseResult(const XmlParseResult& reply, SessionStamp session) = 0;
    virtual ApiRequest getOPFRequest(const std::string& bookFolder, const std::string& fileName) const = 0;
    virtual ApiRequest getBookRequest(const std::string& bookFolder, const std::string& isbn) const = 0;
    virtual ApiRequest getBookRequestOffline(const std::string& bookFolder, const std::string& isbn) const = 0;
    virtual ApiRequest getConfigRequest(const std::string& type) const = 0;
    virtual ApiRequest getStyleRequest(const std::string& styleName) const = 0;
    virtual ApiRequest getResourceRequest(const std::string& isbn, const std::string& pageID,
                                          const std::string& pageSession, const std::string& dataID) const = 0;
    // The values' texts (an absent one as "") joined by ",": prompt({"a", 1, true}).
    virtual void prompt(const std::vector<LogValue>& values) = 0;
    virtual std::string validatePath(const std::string& path) const = 0;
    virtual std::optional<std::string> getParam(int index) const = 0;
    virtual bool areAbsolutePath(const std::string& path) const = 0;
    virtual std::string toAbsolutePath(const std::string& path) const = 0;
    virtual void exitProgram() = 0;
    virtual bool fileExists(const std::string& path) const = 0;
    virtual std::shared_ptr<IUploader> uploadFile(const std::string& pageSession, const std::string& isbn,
                                                  const std::string& pageID, const std::string& fileName,
                                                  const ResourceFile& resource, int sizeLimitKB = 0) = 0;
    virtual std::shared_ptr<IUploader> removeResource(const std::string& pageSession, const std::string& isbn,
                                                      const std::string& pageID, const std::string& dataID) = 0;
    virtual std::shared_ptr<IUploader> changeUploadedFileLocation(
        const std::string& oldPageSession, const std::string& oldIsbn, const std::string& oldPageID,
        const std::string& oldFileName, const std::string& newPageSession, const std::string& newIsbn,
        const std::string& newPageID, const std::string& newFileName) = 0;
    // None, and nothing sent, without a buffer.
    virtual std::shared_ptr<IUploader> uploadFileByByteArray(const std::string& pageSession, const std::string& isbn,
                                                             const std::string& pageID, const std::string& fileName,
                                                             const rt::ByteBuffer* bytes) = 0;
    virtual ApiRequest getLoadProfileRequest(const std::string& isbn, const std::string& dataID) const = 0;
    virtual std::shared_ptr<IUploader> uploadBookMetadata(const std::string& isbn, const std::string& profile,
                                                          const std::string& dataID) = 0;
    virtual std::shared_ptr<IProgresser> exportProfile(const std::string& isbn) = 0;
    virtual std::shared_ptr<IProgresser> importProfile(const std::string& path) = 0;
    virtual std::string getExecutable(const std::string& path) const = 0;
    virtual void openMovie(const rt::Request& request) = 0;
    virtual void exec(const rt::Request& request) = 0;
    virtual void openURL(const std::string& address, const std::string& windowName = "_blank") = 0;
    virtual std::string getFileName(const std::string& path) const = 0;
    virtual bool deleteFile(const std::string& path) = 0;
    virtual std::shared_ptr<IFileBrowser> createFileBrowser() = 0;
    virtual std::string getUniqueFileName(const std::string& folder, const std::string& fileName) const = 0;
    virtual void copyFile(const std::string& pathFrom, const std::string& pathTo) = 0;
    virtual void saveByteArray(const std::string& path, const rt::ByteBuffer& bytes) = 0;
    virtual std::shared_ptr<IBytesLoader> loadByteArrayAdv(const std::string& pageSession, const std::string& isbn,
                                                           const std::string& pageID, const std::string& dataID) = 0;
    virtual void saveByteArrayAdv(const std::string& pageSession, const std::string& isbn, const std::string& pageID,
                                  const std::string& dataID, const rt::ByteBuffer& bytes) = 0;
    // None when the file cannot be read.
    virtual std::optional<rt::ByteBuffer> readFile(const std::string& path) const = 0;
};
