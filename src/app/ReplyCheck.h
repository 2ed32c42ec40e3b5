#pragma once

#include "app/LoginSession.h"
#include "framework/utils/XmlDocument.h"
#include "framework/utils/XmlNode.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct WebApiContext;

// The check every reply of the web API passes first.
class ReplyCheck {
public:
    explicit ReplyCheck(std::shared_ptr<const WebApiContext> context) : context_(std::move(context)) {}

    // True for success: a reply that is no XML or has no element, a root
    // without "success", or "success" reading as 1. Otherwise each "error" is
    // logged (prompted while no log exists) and code 10009 ends the session,
    // but only when the reply answers a request of the open session.
    bool parseResult(std::string_view reply, LoginSession::Stamp requestSession) const;
    // The same on a reply the caller has already parsed, so it is read once.
    bool parseResult(const XmlParseResult& reply, LoginSession::Stamp requestSession) const;

    // The root's "error" elements; none when the reply is no XML.
    static std::optional<std::vector<XmlNode>> getErrors(std::string_view reply);
    static std::optional<std::vector<XmlNode>> getErrors(const XmlParseResult& reply);

private:
    std::shared_ptr<const WebApiContext> context_;
};
