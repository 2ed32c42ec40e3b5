/*
 * Sends requests to the scripts under /api/ and reads their XML replies back into plain fields.
 * The variants of get and post differ only in who encodes the query or body, and they share one
 * HTTP client obtained from the running server. signIn joins both halves: it fetches a reply,
 * parses it and hands out the session id only when the document reports success.
 */
#include "ApiClient.h"

#include "Encoding.h"
#include "RunningServer.h"

#include <pugixml.hpp>

ResultDocument ResultDocument::of(const std::string& body)
{
    ResultDocument result;
    pugi::xml_document doc;
    // A body that does not parse, or has no root element, returns the defaults, so wellFormed
    // stays false and succeeded() fails.
    if (!doc.load_buffer(body.data(), body.size()) || !doc.document_element())
        return result;
    result.wellFormed = true;
    const pugi::xml_node root = doc.document_element();
    if (const pugi::xml_node success = root.child("success")) {
        result.hasSuccess = true;
        result.success = success.text().get();
    }
    result.sessionId = root.child("sessionID").text().get();
    // Both lists grow together, so codes[i] belongs to messages[i]; an error without a code
    // attribute is recorded as 0.
    for (const pugi::xml_node error : root.children("error")) {
        result.codes.push_back(error.attribute("code").as_int());
        result.messages.push_back(error.child("message").text().get());
    }
    return result;
}

ApiClient::ApiClient(const RunningServer& server) : _client(server.client()) {}

std::string ApiClient::signIn(const std::string& user, const std::string& password)
{
    // The reply must be tested before its status is read, because a failed transfer holds no
    // response.
    const auto reply = get("init.php", {{"userID", user}, {"password", password}});
    if (!reply || reply->status != 200)
        return "";
    const auto result = ResultDocument::of(reply->body);
    return result.succeeded() ? result.sessionId : "";
}

httplib::Result ApiClient::get(const std::string& script, const Fields& query)
{
    return getRaw(script, encoding::fields(query));
}

httplib::Result ApiClient::getRaw(const std::string& script, const std::string& query)
{
    return _client->Get(("/api/" + script + (query.empty() ? "" : "?" + query)).c_str());
}

httplib::Result ApiClient::post(const std::string& script, const Fields& body, const std::string& query)
{
    const std::string target = "/api/" + script + (query.empty() ? "" : "?" + query);
    return _client->Post(target.c_str(), encoding::fields(body), "application/x-www-form-urlencoded");
}

httplib::Result ApiClient::postBody(const std::string& script, const std::string& body,
                                    const std::string& contentType)
{
    return _client->Post(("/api/" + script).c_str(), httplib::Headers{{"Cache-Control", "no-cache"}},
                         body, contentType.c_str());
}
