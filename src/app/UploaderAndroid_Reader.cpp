/*
 * Sends a file or a byte buffer of page data to the server, or asks the server to move a file
 * uploaded earlier, and reports the outcome as events. A file passes the path and size checks and
 * an asynchronous read before it reaches sendBody; a buffer goes there directly. The login id and
 * stamp are taken at the call and travel along with the data, so a sign-in during the read does
 * not change them. Transfer handlers own the handle, while delayed announcements hold it weakly.
 */
#include "app/UploaderAndroid_Reader.h"

#include "app/ApiRequests.h"
#include "app/LocalPaths.h"
#include "app/ReplyCheck.h"
#include "app/URLRequestWrapper.h"
#include "app/UriEncoding.h"
#include "app/WebApiContext.h"
#include "runtime/core/Scheduler.h"
#include "runtime/io/Files.h"
#include "runtime/io/SafePath.h"
#include "runtime/net/ProgressEvent.h"


UploaderAndroid_Reader::UploaderAndroid_Reader(std::shared_ptr<const WebApiContext> context, std::string pageSession,
                                               std::string isbn, std::string paperID)
    : context_(std::move(context)), _sessionID(std::move(pageSession)), _isbn(std::move(isbn)),
      _paperID(std::move(paperID)) {}

// The object must already be owned by a shared_ptr, so this cannot be used in the constructor or
// on a handle built on the stack.
std::shared_ptr<UploaderAndroid_Reader> UploaderAndroid_Reader::self() {
    return std::static_pointer_cast<UploaderAndroid_Reader>(shared_from_this());
}

std::optional<std::string> UploaderAndroid_Reader::localPathOf(const ResourceFile& resource,
                                                               const std::string& appFolder) {
    if (const LocalFile* file = resource.localFile()) return file->path();
    const std::string* text = resource.text();
    if (!text || text->empty()) return std::nullopt;
    // A text names a file of the application itself: no address, no
    // absolute path, nothing that climbs out of its folder.
    std::string path = LocalPaths::validatePath(*text);
    // The colon test runs on the validated text and turns down scheme and drive prefixes, such as
    // c:a.png, before anything is joined to the folder.
    if (LocalPaths::areAbsolutePath(path) || path.find(':') != std::string::npos) return std::nullopt;
    return rt::SafePath::join(appFolder, path);
}

void UploaderAndroid_Reader::upload(const ResourceFile& resource, const std::string& fileName, int sizeLimitKB) {
    std::optional<std::string> path = localPathOf(resource, context_->appFolder);
    if (!path) return refuse("the file to upload is neither a chosen file nor one of the application");
    std::optional<std::int64_t> size = rt::Files::size(*path);
    if (!size) return refuse("the file to upload does not exist");
    // Whole kilobytes, rounded up: a file of exactly the limit still goes.
    if (sizeLimitKB != 0 && (*size + 1023) / 1024 > sizeLimitKB) return announceLater(OVERSIZE, 100);
    // The file may be big: it is read off the event thread. The read holds
    // this handle as its transfer does, so a dropped handle still uploads.
    auto me = self();
    // The upload belongs to the session it is asked for in, whenever the
    // file has been read.
    SessionAtCall login{context_->sessionID(), context_->session->stamp()};
    rt::Files::readAllAsync(*path, me, [me, fileName, login](std::optional<std::string> bytes) {
        if (!bytes) return me->refuse("the file to upload cannot be read");
        me->sendBody(*bytes, fileName, true, login);
    });
}

void UploaderAndroid_Reader::uploadByteArray(const rt::ByteBuffer& bytes, const std::string& fileName) {
    // The wrapper copies the bytes into its body before this call returns, so the view is not
    // needed afterwards.
    sendBody(bytes.view(), fileName, false, {context_->sessionID(), context_->session->stamp()});
}

void UploaderAndroid_Reader::sendBody(std::string_view bytes, const std::string& fileName, bool fromFile,
                                      const SessionAtCall& login) {
    // For "a b.png" the data id is "a%20b.png", while the "Filename" field and the part header
    // carry the name unencoded. That raw use is why the wrapper may refuse it.
    URLRequestWrapper wrapper(bytes, fileName,
                              {{"isbn", _isbn},
                               {"pageID", _paperID},
                               {"pageSessionID", _sessionID},
                               {"sessionID", login.id},
                               {"dataID", UriEncoding::encodeURI(fileName)}},
                              fromFile ? URLRequestWrapper::Layout::File : URLRequestWrapper::Layout::ByteArray);
    if (wrapper.refused()) return refuse(*wrapper.refusal());
    wrapper.setUrl(ApiRequests(context_).savePageBinaryDataAddress());

    auto me = self();
    ApiTransport::Handlers handlers;
    handlers.complete = [me, session = login.stamp, fileName](const std::string& reply) {
        // The check gets the stamp captured at the call. A reply it turns down ends here without
        // an event from this handler, unlike in moveFromProfile.
        if (!ReplyCheck(me->context_).parseResult(reply, session)) return;
        // Set before the event, so that a COMPLETE listener can already read fileName().
        me->_fileName = fileName;
        me->dispatchEvent(rt::Event(COMPLETE));
    };
    if (fromFile)
        handlers.progress = [me](std::int64_t sent, std::int64_t total) {
            me->dispatchEvent(rt::ProgressEvent(rt::ProgressEvent::PROGRESS, sent, total));
        };
    handlers.failed = [me](const std::string& description, bool security) { me->onFailed(description, security); };
    context_->transport->send(wrapper.request(), ApiTransport::Reply::Text, std::move(handlers));
}

void UploaderAndroid_Reader::moveFromProfile(const std::string& oldPageSession, const std::string& oldIsbn,
                                             const std::string& oldPaperID, const std::string& oldFileName,
                                             const std::string& newFileName) {
    // The four old values name the source; the target is this handle's own page session, ISBN and
    // paper id with the new file name.
    ApiRequest request = ApiRequests(context_).changePageBinaryDataInfoRequest(
        oldPageSession, oldIsbn, oldPaperID, oldFileName, _sessionID, _isbn, _paperID, newFileName);
    auto me = self();
    ApiTransport::Handlers handlers;
    handlers.complete = [me, session = request.session, newFileName](const std::string& reply) {
        if (ReplyCheck(me->context_).parseResult(reply, session)) {
            me->_fileName = newFileName;
            me->dispatchEvent(rt::Event(COMPLETE));
        } else {
            me->dispatchEvent(rt::Event(ERROR));
        }
    };
    handlers.failed = [me](const std::string& description, bool security) { me->onFailed(description, security); };
    context_->transport->send(request, ApiTransport::Reply::Text, std::move(handlers));
}

// Both kinds of transfer failure end in the same ERROR event; only the log tells them apart.
void UploaderAndroid_Reader::onFailed(const std::string& description, bool security) {
    context_->log(security ? "UploaderAndroid_Reader Security error" : "UploaderAndroid_Reader IOError", description);
    dispatchEvent(rt::Event(ERROR));
}

void UploaderAndroid_Reader::refuse(const std::string& why) {
    context_->log("UploaderAndroid_Reader upload refused", why);
    // Later, so that the caller, who gets the handle only now, hears it.
    announceLater(ERROR, 0);
}

// If the caller drops the handle before the timer fires, the event is skipped. The type is kept as
// a bare pointer, so it has to be a constant that outlives the delay.
void UploaderAndroid_Reader::announceLater(const char* type, std::int64_t delayMs) {
    std::weak_ptr<UploaderAndroid_Reader> weak = self();
    rt::Scheduler::instance().setTimeout(delayMs, [weak, type] {
        if (auto me = weak.lock()) me->dispatchEvent(rt::Event(type));
    });
}
