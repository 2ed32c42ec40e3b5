/*
 * Sends one book's profile as a web request and turns the outcome into an event on this object.
 */
#include "app/MetadataUploader_Reader.h"

#include "app/ApiRequests.h"
#include "app/ReplyCheck.h"
#include "app/WebApiContext.h"

void MetadataUploader_Reader::upload(const std::string& isbn, const std::string& dataID, const std::string& profile) {
    ApiRequest request = ApiRequests(context_).saveBookMetadataRequest(isbn, dataID, profile);
    // The handlers keep this shared pointer, so the uploader lives until they are released.
    auto me = std::static_pointer_cast<MetadataUploader_Reader>(shared_from_this());
    ApiTransport::Handlers handlers;
    handlers.complete = [me, session = request.session](const std::string& reply) {
        // The stamp recorded in the request goes along with the reply; when parseResult rejects
        // it, neither event is dispatched here.
        if (ReplyCheck(me->context_).parseResult(reply, session)) me->dispatchEvent(rt::Event(COMPLETE));
    };
    handlers.failed = [me](const std::string& description, bool /*security*/) {
        me->context_->log(description);
        me->dispatchEvent(rt::Event(ERROR));
    };
    context_->transport->send(request, ApiTransport::Reply::Text, std::move(handlers));
}
