#pragma once

#include "framework/core/IObject.h"
#include "framework/logging/CodeLocation.h"
#include "framework/net/ApiRequest.h"
#include "framework/utils/XmlDocument.h"
#include "runtime/net/NetLoader.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LoaderStatusProxy;
class Message;

// Fetches one XML document as text (a relative address loads the file of
// the application's own folder), parses it, checks its structure when the
// local configuration asks for it and announces "init"; a document that does
// not parse is reported and announced as XMLErrorEvent "xmlParsingError".
// Being the text loader itself, it also announces the loader's own progress,
// completion and error events. Derived classes override the hooks; a derived
// class that overrides load() adds `using XMLLoader::load;` to keep the plain
// request form.
class XMLLoader : public rt::NetLoader, public virtual IObject {
public:
    static constexpr const char* INIT = "init";

    XMLLoader();
    ~XMLLoader() override;

    // Drops the document and the request; a load in flight goes on and
    // still parses and announces.
    void finalize() override;
    // The parsed document; null before the first load completes, after a
    // failed parse and after finalize.
    const XmlDocument& xml() const { return _src; }
    // The request of the last load.
    const std::optional<ApiRequest>& url() const { return _url; }

    // Returns at once; the outcome is "init", "xmlParsingError" or nothing.
    virtual void load(const ApiRequest& request);
    void load(const rt::Request& request);

    // Markup that does not parse: message 10003 ("XML data parsing error."
    // while no message texts are in) shown, then XMLErrorEvent
    // "xmlParsingError" on target. For every XML reader, loader or not.
    static void reportParseError(rt::EventDispatcher& target, const CodeLocation& location,
                                 std::optional<std::string> address);

protected:
    // The document, or null after reporting the failure.
    virtual XmlDocument _parseXML(const std::string& text);
    // For replies of the web API: the text parsed once and put through the
    // common reply check. Nothing when the check turns it down (its errors
    // are logged); otherwise what _parseXML gives.
    std::optional<XmlDocument> _parseReply(const std::string& text);
    // False stops the load without an announcement.
    virtual bool _checkXMLStructure(const XmlDocument& document);
    // Announces "init".
    virtual void _onLoaded();
    // "Access empty source error.", shown; for reads before the document is in.
    void _emptyAccess() const;
    // Message 10007 at WARNING, logged.
    void _warnOutOfRange(const std::string& cls, const std::string& functionName, double value, double lowest,
                         double highest) const;
    // Message 10005 at WARNING for the path, logged with the request's
    // address; always false.
    bool _warnXPath(const std::string& cls, const std::string& functionName, const std::string& path) const;
    // Whether the dotted element path exists below start (names in the
    // root's namespace) with the named attributes at its end; a name that
    // matches several elements is checked on in each of them.
    bool _checkXPath(const XmlNode& start, std::string_view path = {},
                     const std::vector<std::string>& attributeNames = {},
                     std::optional<std::string> label = std::nullopt) const;

    // The address of the last request fit for logs (sessionID masked).
    std::optional<std::string> maskedAddress() const;

    XmlDocument _src;
    std::optional<ApiRequest> _url;

private:
    void handlerComplete(rt::Event& event);
    XmlDocument documentOf(const XmlParseResult& parsed);
    bool walkXPath(const XmlNode& current, const std::vector<std::string_view>& names, std::size_t from,
                   const std::vector<std::string>& attributeNames, std::string label,
                   const std::string& nsURI) const;

    std::shared_ptr<LoaderStatusProxy> _proxy;
    // The address of the load in flight, for its reports after a finalize.
    std::optional<std::string> loadingAddress_;
};
