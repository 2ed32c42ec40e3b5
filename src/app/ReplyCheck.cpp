/*
 * Sorts a reply of the web API into success or failure and acts on its errors. The text overloads
 * parse and hand on to the parsed ones, which hold the rules. For a failed reply each error is
 * reported first and may then end the session, so the reason is already out when the teardown
 * runs.
 */
#include "app/ReplyCheck.h"

#include "app/WebApiContext.h"
#include "app/_Logger.h"
#include "framework/utils/NumberText.h"
#include "framework/utils/XmlDocument.h"

namespace {

// The server's "session ended"; unrelated to message 10009 of the texts.
constexpr std::int32_t SESSION_TERMINATED = 10009;

} // namespace

bool ReplyCheck::parseResult(std::string_view reply, LoginSession::Stamp requestSession) const {
    return parseResult(XmlDocument::parse(reply), requestSession);
}

bool ReplyCheck::parseResult(const XmlParseResult& reply, LoginSession::Stamp requestSession) const {
    if (!reply.ok() || !reply.document->hasElements()) return true;
    XmlNode root = reply.document->root();
    XmlNode success = root.child("success");
    // A "success" of 0 falls through to the errors; with no "error" element the result is still
    // false, with nothing reported.
    if (success.isNull() || textToInt32(success.text()) == 1) return true;

    for (const XmlNode& error : root.children("error")) {
        std::string code = error.attribute("code");
        std::string message = error.child("message").text();
        if (auto logger = context_->currentLogger()) {
            logger->log("parse result error:" + code + " " + message + " description:" +
                        error.child("description").text());
        } else if (context_->prompt) {
            context_->prompt("Server Error " + code + ". " + message);
        }
        if (textToInt32(code) == SESSION_TERMINATED) context_->session->terminate(requestSession);
    }
    return false;
}

std::optional<std::vector<XmlNode>> ReplyCheck::getErrors(std::string_view reply) {
    return getErrors(XmlDocument::parse(reply));
}

std::optional<std::vector<XmlNode>> ReplyCheck::getErrors(const XmlParseResult& reply) {
    if (!reply.ok()) return std::nullopt;
    XmlNode root = reply.document->root();
    // An empty list means the reply parsed but has no root; nullopt is kept for a reply that did
    // not parse.
    if (root.isNull()) return std::vector<XmlNode>{};
    return root.children("error");
}
