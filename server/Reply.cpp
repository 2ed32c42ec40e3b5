/*
 * Builds the replies that scripts hand back: a body, its content type and a short outcome for the
 * log. The result answers start from resultRoot(), get their own elements and pass through
 * serialize(). Stored documents and raw bytes skip that and are moved into the reply unchanged.
 */
#include "Reply.h"

#include <pugixml.hpp>

#include <sstream>

namespace {

constexpr const char* XML = "text/xml; charset=utf-8";

std::string serialize(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

// The returned node is only a handle into `doc`, so the document must outlive it; what callers
// append lands after the success element.
pugi::xml_node resultRoot(pugi::xml_document& doc, const char* success)
{
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node result = doc.append_child("result");
    result.append_child("success").text() = success;
    return result;
}

} // namespace

Reply Reply::document(std::string xml)
{
    return {std::move(xml), XML, "document"};
}

Reply Reply::bytes(std::string data)
{
    // Chosen before the next line moves `data` away, after which its emptiness would say nothing.
    const char* outcome = data.empty() ? "nothing stored" : "bytes";
    return {std::move(data), "application/octet-stream", outcome};
}

Reply Reply::success()
{
    pugi::xml_document doc;
    resultRoot(doc, "1");
    return {serialize(doc), XML, "success"};
}

Reply Reply::signedIn(const std::string& sessionId)
{
    pugi::xml_document doc;
    resultRoot(doc, "1").append_child("sessionID").text() = sessionId.c_str();
    return {serialize(doc), XML, "signed in"};
}

Reply Reply::failure(const ApiError& error)
{
    pugi::xml_document doc;
    pugi::xml_node item = resultRoot(doc, "0").append_child("error");
    item.append_attribute("code") = error.code;
    // pugixml escapes markup characters in text on saving, so messages go in as they are.
    item.append_child("message").text() = error.message.c_str();
    item.append_child("description").text() = error.description.c_str();
    return {serialize(doc), XML, "error " + std::to_string(error.code)};
}
