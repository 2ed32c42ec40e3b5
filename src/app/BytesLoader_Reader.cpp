/*
 * Fetches one page's stored bytes and turns the transport's answer into one event. A completed
 * transfer passes through ReplyCheck and ends as LOAD, with bytes only if the reply was accepted
 * and not empty; a failed transfer ends as ERROR. Handlers run later on the event thread, so a
 * caller can still add its listeners after create() has returned.
 */
#include "app/BytesLoader_Reader.h"

#include "app/ApiRequests.h"
#include "app/ReplyCheck.h"
#include "app/WebApiContext.h"
#include "app/_MessageManager.h"
#include "framework/events/BytesEvent.h"
#include "framework/logging/Level.h"
#include "framework/net/SessionMask.h"

std::shared_ptr<BytesLoader_Reader> BytesLoader_Reader::create(std::shared_ptr<const WebApiContext> context,
                                                               std::string pageSession, std::string isbn,
                                                               std::string paperID, std::string dataID) {
    auto loader = std::make_shared<BytesLoader_Reader>(std::move(context), std::move(pageSession), std::move(isbn),
                                                       std::move(paperID), std::move(dataID));
    // Loading needs shared_from_this(), which works only once a shared_ptr owns the object, so it
    // cannot move into the constructor.
    loader->load();
    return loader;
}

BytesLoader_Reader::BytesLoader_Reader(std::shared_ptr<const WebApiContext> context, std::string pageSession,
                                       std::string isbn, std::string paperID, std::string dataID)
    : context_(std::move(context)), pageSession_(std::move(pageSession)), isbn_(std::move(isbn)),
      paperID_(std::move(paperID)), dataID_(std::move(dataID)) {}

void BytesLoader_Reader::load() {
    ApiRequest request = ApiRequests(context_).loadPageBinaryDataRequest(pageSession_, isbn_, paperID_, dataID_);
    auto me = std::static_pointer_cast<BytesLoader_Reader>(shared_from_this());
    ApiTransport::Handlers handlers;
    // The handler keeps a copy of the request so that the reply is checked against the session the
    // request was built in, not the one current on arrival.
    handlers.complete = [me, request](const std::string& reply) { me->onLoaded(reply, request); };
    handlers.failed = [me](const std::string& description, bool security) { me->onFailed(description, security); };
    context_->transport->send(request, ApiTransport::Reply::Bytes, std::move(handlers));
}

void BytesLoader_Reader::onLoaded(const std::string& reply, const ApiRequest& request) {
    if (!ReplyCheck(context_).parseResult(reply, request.session)) {
        CodeLocation location("BytesLoader_Reader", "BytesLoaderWeb");
        // The address goes into the log, so its session ID is masked first.
        std::string resource = maskSessionID(request.url);
        // There may be no message texts yet; the entry then has no text and carries just the
        // number.
        auto messages = context_->currentMessages();
        context_->log(messages ? messages->getMessage("10054", Level::SEVERE, location, resource,
                                                      {isbn_, paperID_, pageSession_, dataID_})
                               : Message(std::nullopt, Level::SEVERE, location, resource, "10054"));
        // A refused reply ends in the same event as an empty body, so a listener cannot tell the
        // two apart by the event.
        dispatchEvent(BytesEvent(BytesEvent::LOAD));
        return;
    }
    if (reply.empty())
        dispatchEvent(BytesEvent(BytesEvent::LOAD));
    else
        dispatchEvent(BytesEvent(BytesEvent::LOAD, std::make_shared<rt::ByteBuffer>(reply)));
}

void BytesLoader_Reader::onFailed(const std::string& description, bool security) {
    if (security)
        context_->log("BytesLoader_Reader Security error");
    else
        context_->log("BytesLoader_Reader IOError", description);
    // Not a BytesEvent: one without bytes would say that nothing is stored.
    dispatchEvent(rt::Event(ERROR));
}
