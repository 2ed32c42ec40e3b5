/*
 * Joins the helpers of the web API and the device behind one object. Addresses come from
 * requests_, disk work goes to files_, path text to LocalPaths, and replies to a ReplyCheck made
 * for the call. Uploaders, loaders and reply checks share context_, which carries the settings,
 * the session, the transport and the hooks set from outside. Transfers are only started here;
 * their outcome arrives later, through the returned object or the handlers given to the transport.
 */
#include "app/TabletLocal.h"

#include "app/BytesLoader_Reader.h"
#include "app/FileBrowserAndroid.h"
#include "app/LocalPaths.h"
#include "app/MetadataUploader_Reader.h"
#include "app/NetApiTransport.h"
#include "app/ReplyCheck.h"
#include "app/URLRequestWrapper.h"
#include "app/UploaderAndroid_Reader.h"
#include "app/_MessageManager.h"
#include "framework/logging/Level.h"
#include "framework/net/IProgresser.h"
#include "framework/net/SessionMask.h"
#include "runtime/app/Application.h"
#include "runtime/io/Files.h"
#include "runtime/net/SystemBrowser.h"
#include "runtime/platform/Settings.h"

namespace {

// Log entries name this as their class, not TabletLocal, so search the log for it.
constexpr const char* CLASS = "_Reader";

} // namespace

TabletLocal::Options TabletLocal::defaultOptions() {
    const rt::Settings& settings = rt::Settings::current();
    Options options;
    options.settings = ApiSettings{settings.siteRoot(), settings.apiBase()};
    options.launchLine = settings.launchLine();
    options.appFolder = rt::Files::applicationFolder();
    options.storageFolder = rt::Files::storageFolder();
    options.documentsFolder = rt::Files::documentsFolder();
    return options;
}

// The initialisers run in the order the members are declared, context_ first because requests_
// takes it. The settings are filled in only in the body, so requests_ can rely on them from its
// later calls but not while it is being constructed. A storage folder "/data" gives the working
// directory "/data/velmorarydex".
TabletLocal::TabletLocal(Options options)
    : context_(std::make_shared<WebApiContext>()),
      transport_(options.transport ? std::move(options.transport) : std::make_shared<NetApiTransport>()),
      requests_(context_),
      files_(options.appFolder, options.documentsFolder), launchLine_(std::move(options.launchLine)),
      workingDirectory_(options.storageFolder + "/" + WORKING_FOLDER), platformReady_(options.platformReady) {
    context_->settings = std::move(options.settings);
    // Moved only now, because files_ reads the same folder in the initialiser list.
    context_->appFolder = std::move(options.appFolder);
    // The context merely borrows the transport; transport_ owns it, so the pointer is good only
    // while an owner remains.
    context_->transport = transport_.get();
}

bool TabletLocal::makeFolder(const std::string& path, bool /*flag*/) {
    files_.makeFolder(path);
    // The result is false whether or not the folder was made, so it tells the caller nothing about
    // success.
    return false;
}

std::optional<std::vector<XmlNode>> TabletLocal::getErrors(std::string_view reply) {
    return ReplyCheck::getErrors(reply);
}

std::optional<std::vector<XmlNode>> TabletLocal::getErrors(const XmlParseResult& reply) {
    return ReplyCheck::getErrors(reply);
}

XmlDocument TabletLocal::getInitStatus() const { return LocalPaths::getInitStatus(launchLine_); }

bool TabletLocal::parseResult(std::string_view reply, SessionStamp session) {
    // A fresh check for each call costs little: it holds nothing but the shared context, where the
    // session and the logger live.
    return ReplyCheck(context_).parseResult(reply, session);
}

bool TabletLocal::parseResult(const XmlParseResult& reply, SessionStamp session) {
    return ReplyCheck(context_).parseResult(reply, session);
}

ApiRequest TabletLocal::getOPFRequest(const std::string& bookFolder, const std::string& fileName) const {
    return requests_.getOPFRequest(bookFolder, fileName);
}

ApiRequest TabletLocal::getBookRequest(const std::string& bookFolder, const std::string& isbn) const {
    return requests_.getBookRequest(bookFolder, isbn);
}

ApiRequest TabletLocal::getBookRequestOffline(const std::string& bookFolder, const std::string& isbn) const {
    return requests_.getBookRequestOffline(bookFolder, isbn);
}

ApiRequest TabletLocal::getConfigRequest(const std::string& type) const { return requests_.getConfigRequest(type); }

ApiRequest TabletLocal::getStyleRequest(const std::string& styleName) const {
    return requests_.getStyleRequest(styleName);
}

ApiRequest TabletLocal::getResourceRequest(const std::string& isbn, const std::string& pageID,
                                           const std::string& pageSession, const std::string& dataID) const {
    return requests_.getResourceRequest(isbn, pageID, pageSession, dataID);
}

ApiRequest TabletLocal::getLoadProfileRequest(const std::string& isbn, const std::string& dataID) const {
    return requests_.getLoadProfileRequest(isbn, dataID);
}

// Joins the values with commas, a null leaving its place empty: "a", null, "b" gives "a,,b", so
// positions stay readable.
void TabletLocal::prompt(const std::vector<LogValue>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ",";
        if (!values[i].isNull()) text += values[i].toString();
    }
    // Until the entry object has set the prompt hook the text is dropped.
    if (context_->prompt) context_->prompt(text);
}

std::string TabletLocal::validatePath(const std::string& path) const { return LocalPaths::validatePath(path); }

bool TabletLocal::areAbsolutePath(const std::string& path) const { return LocalPaths::areAbsolutePath(path); }

std::string TabletLocal::toAbsolutePath(const std::string& path) const { return LocalPaths::toAbsolutePath(path); }

std::string TabletLocal::getFileName(const std::string& path) const { return LocalPaths::getFileName(path); }

void TabletLocal::warnNotReady(const std::string& operation, std::optional<std::string> values) const {
    CodeLocation location(CLASS, operation);
    auto messages = context_->currentMessages();
    // The message table may not exist yet. The warning is then built by hand with the same code,
    // location and values, so it is logged either way.
    context_->log(messages ? messages->getMessage("10041", Level::WARNING, location, values)
                           : Message(std::nullopt, Level::WARNING, location, values, "10041"));
}

void TabletLocal::exitProgram() {
    // When the platform is not ready the warning is all that happens and the program keeps
    // running.
    if (!arePlatformReady()) return warnNotReady("exitProgram");
    rt::Application::instance().quit();
}

// Returns null in both cases, ready or not, so a caller must test the result before following any
// progress. The ISBN goes into the warning only.
std::shared_ptr<IProgresser> TabletLocal::exportProfile(const std::string& isbn) {
    if (!arePlatformReady()) warnNotReady("exportProfile", isbn);
    return nullptr;
}

std::shared_ptr<IProgresser> TabletLocal::importProfile(const std::string& /*path*/) {
    if (!arePlatformReady()) warnNotReady("importProfile");
    return nullptr;
}

void TabletLocal::exec(const rt::Request& request) {
    // Without a pop-up hook the request is silently dropped; openMovie comes through here too.
    if (popup_) popup_(request);
}

void TabletLocal::openURL(const std::string& address, const std::string& /*windowName*/) {
    // Only web and mail addresses leave the application.
    if (rt::SystemBrowser::openURL(address) == rt::SystemBrowser::Result::Refused)
        context_->log(Message("Address not opened: only http, https and mailto are.", Level::WARNING,
                              CodeLocation(CLASS, "openURL"), maskSessionID(address)));
}

bool TabletLocal::deleteFile(const std::string& path) {
    files_.deleteFile(path);
    // False in every case, as in makeFolder.
    return false;
}

std::shared_ptr<IFileBrowser> TabletLocal::createFileBrowser() { return std::make_shared<FileBrowserAndroid>(); }

std::string TabletLocal::getUniqueFileName(const std::string& folder, const std::string& fileName) const {
    return files_.getUniqueFileName(folder, fileName);
}

void TabletLocal::copyFile(const std::string& pathFrom, const std::string& pathTo) {
    // The caller gets no result, so this warning is the one trace of a failed copy.
    if (!files_.copyFile(pathFrom, pathTo))
        context_->log(Message("File copy failed.", Level::WARNING, CodeLocation(CLASS, "copyFile"),
                              pathFrom + " -> " + pathTo));
}

void TabletLocal::saveByteArray(const std::string& path, const rt::ByteBuffer& bytes) {
    if (!files_.saveByteArray(path, bytes))
        context_->log(Message("File write failed.", Level::WARNING, CodeLocation(CLASS, "saveByteArray"), path));
}

std::shared_ptr<IUploader> TabletLocal::uploadFile(const std::string& pageSession, const std::string& isbn,
                                                   const std::string& pageID, const std::string& fileName,
                                                   const ResourceFile& resource, int sizeLimitKB) {
    auto uploader = std::make_shared<UploaderAndroid_Reader>(context_, pageSession, isbn, pageID);
    // The upload starts before the caller holds the uploader. Anything reported during this call
    // comes too early for listeners the caller adds afterwards.
    uploader->upload(resource, fileName, sizeLimitKB);
    return uploader;
}

std::shared_ptr<IUploader> TabletLocal::changeUploadedFileLocation(
    const std::string& oldPageSession, const std::string& oldIsbn, const std::string& oldPageID,
    const std::string& oldFileName, const std::string& newPageSession, const std::string& newIsbn,
    const std::string& newPageID, const std::string& newFileName) {
    // The uploader is bound to the new place, and the old one is passed to the move as plain
    // arguments. All eight names are strings, so the compiler will not notice if old and new are
    // swapped.
    auto uploader = std::make_shared<UploaderAndroid_Reader>(context_, newPageSession, newIsbn, newPageID);
    uploader->moveFromProfile(oldPageSession, oldIsbn, oldPageID, oldFileName, newFileName);
    return uploader;
}

std::shared_ptr<IUploader> TabletLocal::uploadFileByByteArray(const std::string& pageSession,
                                                              const std::string& isbn, const std::string& pageID,
                                                              const std::string& fileName,
                                                              const rt::ByteBuffer* bytes) {
    // Missing bytes give null instead of an uploader, and nothing is sent; uploadFile has no such
    // case.
    if (!bytes) return nullptr;
    auto uploader = std::make_shared<UploaderAndroid_Reader>(context_, pageSession, isbn, pageID);
    uploader->uploadByteArray(*bytes, fileName);
    return uploader;
}

std::shared_ptr<IUploader> TabletLocal::uploadBookMetadata(const std::string& isbn, const std::string& profile,
                                                           const std::string& dataID) {
    auto uploader = std::make_shared<MetadataUploader_Reader>(context_);
    // The order differs from this method's own parameters: dataID comes before profile here. All
    // three are strings, so a mix-up would still compile.
    uploader->upload(isbn, dataID, profile);
    return uploader;
}

std::shared_ptr<IBytesLoader> TabletLocal::loadByteArrayAdv(const std::string& pageSession, const std::string& isbn,
                                                            const std::string& pageID, const std::string& dataID) {
    return BytesLoader_Reader::create(context_, pageSession, isbn, pageID, dataID);
}

void TabletLocal::saveByteArrayAdv(const std::string& pageSession, const std::string& isbn,
                                   const std::string& pageID, const std::string& dataID,
                                   const rt::ByteBuffer& bytes) {
    // The session ID is read now and travels as a field of the request, beside the four values
    // that say where the bytes belong.
    URLRequestWrapper wrapper(bytes.view(), dataID,
                              {{"isbn", isbn},
                               {"pageID", pageID},
                               {"dataID", dataID},
                               {"pageSessionID", pageSession},
                               {"sessionID", context_->sessionID()}});
    // A refused wrapper ends the call before an address is set or anything sent; the log gets the
    // reason, the caller nothing.
    if (wrapper.refused()) {
        context_->log("saveByteArrayAdv refused", *wrapper.refusal());
        return;
    }
    wrapper.setUrl(requests_.savePageBinaryDataAddress());
    // The handlers keep the context alive rather than capturing this object, so they do not depend
    // on it still being there when the answer comes.
    std::shared_ptr<const WebApiContext> context = context_;
    ApiTransport::Handlers handlers;
    // The stamp is taken while the request is being made, not when the reply comes. Taken later,
    // it would name whichever session is open by then, and a late "session ended" could close a
    // newer one.
    handlers.complete = [context, session = context_->session->stamp()](const std::string& reply) {
        ReplyCheck(context).parseResult(reply, session);
    };
    // The flag changes only the wording; both kinds of failure end in the log and are not retried.
    handlers.failed = [context](const std::string& description, bool security) {
        context->log(security ? "saveByteArrayAdv Security error" : "saveByteArrayAdv IOError", description);
    };
    context_->transport->send(wrapper.request(), ApiTransport::Reply::Text, std::move(handlers));
}
