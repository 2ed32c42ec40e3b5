#pragma once

#include "app/ApiRequests.h"
#include "app/LocalFiles.h"
#include "app/WebApiContext.h"
#include "framework/platform/ILocal.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// ILocal as the tablet answers it: the web API's requests, uploads and byte
// loads, the reply check, paths, local files and links out. The entry
// object builds on it and brings what only it has: the prompt, the pop-up
// web view and the session's teardown (through context()).
class TabletLocal : public ILocal {
public:
    // The project version of the build (CMake).
    static constexpr const char* VERSION = READER_VERSION;
    static constexpr const char* PLATFORM = "android application";
    static constexpr int PLATFORM_CODE = 32;
    static constexpr const char* WORKING_FOLDER = "velmorarydex";

    struct Options {
        ApiSettings settings;
        std::string launchLine;        // empty on the tablet
        std::string appFolder;         // where relative paths point
        std::string storageFolder;     // holds the working folder
        std::string documentsFolder;   // base of saveByteArray and readFile
        bool platformReady = true;     // the tablet's system is ready
        std::shared_ptr<ApiTransport> transport;  // the runtime's loaders when none
    };
    // The folders and settings of this run (the runtime's).
    static Options defaultOptions();

    explicit TabletLocal(Options options = defaultOptions());

    // The shared state of the web API: set its logger, messageManager and
    // prompt hooks, and the session's teardown on its session.
    const std::shared_ptr<WebApiContext>& context() const { return context_; }
    LoginSession& session() const { return *context_->session; }
    const ApiRequests& requests() const { return requests_; }
    // What exec and openMovie show the address in (the reader's pop-up).
    void setPopup(std::function<void(const rt::Request&)> popup) { popup_ = std::move(popup); }

    // Members of the entry object outside the contract.
    bool makeFolder(const std::string& path, bool flag = false);
    static std::optional<std::vector<XmlNode>> getErrors(std::string_view reply);
    static std::optional<std::vector<XmlNode>> getErrors(const XmlParseResult& reply);

    // --- ILocal ---
    std::string serverRoot() const override { return context_->settings.siteRoot; }
    std::string appPath() const override { return ""; }
    bool arePlatformReady() const override { return platformReady_; }
    std::string platform() const override { return PLATFORM; }
    int platformCode() const override { return PLATFORM_CODE; }
    bool offline() const override { return false; }
    std::string version() const override { return VERSION; }
    std::string workingDirectory() const override { return workingDirectory_; }
    void setDragArea(const rt::Rect&) override {}
    XmlDocument getInitStatus() const override;
    bool parseResult(std::string_view reply, SessionStamp session) override;
    bool parseResult(const XmlParseResult& reply, SessionStamp session) override;
    ApiRequest getOPFRequest(const std::string& bookFolder, const std::string& fileName) const override;
    ApiRequest getBookRequest(const std::string& bookFolder, const std::string& isbn) const override;
    ApiRequest getBookRequestOffline(const std::string& bookFolder, const std::string& isbn) const override;
    ApiRequest getConfigRequest(const std::string& type) const override;
    ApiRequest getStyleRequest(const std::string& styleName) const override;
    ApiRequest getResourceRequest(const std::string& isbn, const std::string& pageID, const std::string& pageSession,
                                  const std::string& dataID) const override;
    void prompt(const std::vector<LogValue>& values) override;
    std::string validatePath(const std::string& path) const override;
    std::optional<std::string> getParam(int) const override { return std::nullopt; }
    bool areAbsolutePath(const std::string& path) const override;
    std::string toAbsolutePath(const std::string& path) const override;
    void exitProgram() override;
    bool fileExists(const std::string& path) const override { return files_.fileExists(path); }
    std::shared_ptr<IUploader> uploadFile(const std::string& pageSession, const std::string& isbn,
                                          const std::string& pageID, const std::string& fileName,
                                          const ResourceFile& resource, int sizeLimitKB = 0) override;
    std::shared_ptr<IUploader> removeResource(const std::string&, const std::string&, const std::string&,
                                              const std::string&) override {
        return nullptr;
    }
    std::shared_ptr<IUploader> changeUploadedFileLocation(const std::string& oldPageSession,
                                                          const std::string& oldIsbn, const std::string& oldPageID,
                                                          const std::string& oldFileName,
                                                          const std::string& newPageSession,
                                                          const std::string& newIsbn, const std::string& newPageID,
                                                          const std::string& newFileName) override;
    std::shared_ptr<IUploader> uploadFileByByteArray(const std::string& pageSession, const std::string& isbn,
                                                     const std::string& pageID, const std::string& fileName,
                                                     const rt::ByteBuffer* bytes) override;
    ApiRequest getLoadProfileRequest(const std::string& isbn, const std::string& dataID) const override;
    std::shared_ptr<IUploader> uploadBookMetadata(const std::string& isbn, const std::string& profile,
                                                  const std::string& dataID) override;
    std::shared_ptr<IProgresser> exportProfile(const std::string& isbn) override;
    std::shared_ptr<IProgresser> importProfile(const std::string& path) override;
    std::string getExecutable(const std::string& path) const override { return path; }
    void openMovie(const rt::Request& request) override { exec(request); }
    void exec(const rt::Request& request) override;
    void openURL(const std::string& address, const std::string& windowName = "_blank") override;
    std::string getFileName(const std::string& path) const override;
    bool deleteFile(const std::string& path) override;
    std::shared_ptr<IFileBrowser> createFileBrowser() override;
    std::string getUniqueFileName(const std::string& folder, const std::string& fileName) const override;
    void copyFile(const std::string& pathFrom, const std::string& pathTo) override;
    void saveByteArray(const std::string& path, const rt::ByteBuffer& bytes) override;
    std::shared_ptr<IBytesLoader> loadByteArrayAdv(const std::string& pageSession, const std::string& isbn,
                                                   const std::string& pageID, const std::string& dataID) override;
    void saveByteArrayAdv(const std::string& pageSession, const std::string& isbn, const std::string& pageID,
                          const std::string& dataID, const rt::ByteBuffer& bytes) override;
    std::optional<rt::ByteBuffer> readFile(const std::string& path) const override { return files_.readFile(path); }

private:
    // Warning 10041: the host interface is not there for this operation.
    void warnNotReady(const std::string& operation, std::optional<std::string> values = std::nullopt) const;

    std::shared_ptr<WebApiContext> context_;
    std::shared_ptr<ApiTransport> transport_;
    ApiRequests requests_;
    LocalFiles files_;
    std::string launchLine_;
    std::string workingDirectory_;
    bool platformReady_;
    std::function<void(const rt::Request&)> popup_;
};
