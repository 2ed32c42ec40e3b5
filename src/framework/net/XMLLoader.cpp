/*
 * Loads XML text, parses it and announces the result. load keeps the request, sets up the failure
 * watch and the completion listener and then starts the transfer; handlerComplete runs parsing,
 * the optional structure check and _onLoaded in that order, and stops early when parsing or the
 * check fails. A failed transfer is reported by the proxy, a failed parse by reportParseError. The
 * path checks at the end are for derived classes and answer false, with a report, when something
 * is absent.
 */
#include "framework/net/XMLLoader.h"

#include "app/ServiceRegistry.h"
#include "app/_Config.h"
#include "app/_Debug.h"
#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "app/numberedMessage.h"
#include "framework/events/XMLErrorEvent.h"
#include "framework/logging/Level.h"
#include "framework/logging/Message.h"
#include "framework/net/LoaderStatusProxy.h"
#include "framework/net/SessionMask.h"
#include "framework/platform/ILocal.h"
#include "framework/utils/splitDottedPath.h"

#include <stdexcept>

namespace {

constexpr const char* CLASS = "XMLLoader";
constexpr const char* PARSE_TEXT = "XML data parsing error.";

} // namespace

XMLLoader::XMLLoader() : rt::NetLoader(rt::NetLoader::DataFormat::Text) {}

XMLLoader::~XMLLoader() = default;

void XMLLoader::finalize() {
    // loadingAddress_ and the listeners stay, so that a load in flight can still report its
    // address.
    _src = XmlDocument();
    _url.reset();
}

void XMLLoader::load(const rt::Request& request) {
    // A plain request carries no session, so the stamp stays 0. The call below is virtual and
    // reaches a derived class's load.
    ApiRequest wrapped;
    static_cast<rt::Request&>(wrapped) = request;
    load(wrapped);
}

void XMLLoader::load(const ApiRequest& request) {
    _url = request;
    loadingAddress_ = maskSessionID(request.effectiveUrl());
    // The proxy of an earlier load would report this one's failures twice.
    if (_proxy) _proxy->unmon();
    // shared_from_this needs the loader to be owned by a shared_ptr already, so load cannot be
    // called from a constructor or on a loader on the stack.
    _proxy = LoaderStatusProxy::create(CodeLocation(CLASS, "load"),
                                       std::static_pointer_cast<rt::EventDispatcher>(shared_from_this()),
                                       loadingAddress_);
    addEventListener(rt::NetLoader::COMPLETE, this, &XMLLoader::handlerComplete);
    rt::NetLoader::load(request);
}

void XMLLoader::handlerComplete(rt::Event&) {
    removeEventListener(rt::NetLoader::COMPLETE, this, &XMLLoader::handlerComplete);
    _src = _parseXML(data());
    if (_src.isNull()) {
        if (logger) logger->log("XMLLoader _src empty.", loadingAddress_);
        return;
    }
    // Without a configuration the check runs. A document it turns down stays in _src, but "init"
    // is not announced.
    const bool checking = !config || config->checkXMLStructure();
    if (checking && !_checkXMLStructure(_src)) return;
    _onLoaded();
}

XmlDocument XMLLoader::_parseXML(const std::string& text) { return documentOf(XmlDocument::parse(text)); }

std::optional<XmlDocument> XMLLoader::_parseReply(const std::string& text) {
    const XmlParseResult parsed = XmlDocument::parse(text);
    // The check sees the raw result, even one that failed to parse, and comes before documentOf,
    // so a reply it turns down gives no parse report from here. The session of the request goes
    // along; after finalize it is 0.
    if (local && !local->parseResult(parsed, _url ? _url->session : SessionStamp(0))) return std::nullopt;
    return documentOf(parsed);
}

XmlDocument XMLLoader::documentOf(const XmlParseResult& parsed) {
    if (parsed.ok()) return *parsed.document;
    reportParseError(*this, CodeLocation(CLASS, "_parseXML"), loadingAddress_);
    return XmlDocument();
}

void XMLLoader::reportParseError(rt::EventDispatcher& target, const CodeLocation& location,
                                 std::optional<std::string> address) {
    Message report = messageManager && messageManager->hasContent()
                         ? numberedMessage("10003", Level::SEVERE, location, std::move(address))
                         : Message(PARSE_TEXT, Level::SEVERE, location, std::move(address));
    if (debug) debug->throwError(report);
    target.dispatchEvent(XMLErrorEvent(XMLErrorEvent::XML_PARSING_ERROR, false, false, report.text().value_or("")));
}

bool XMLLoader::_checkXMLStructure(const XmlDocument&) { return true; }

void XMLLoader::_onLoaded() { dispatchEvent(rt::Event(INIT)); }

void XMLLoader::_emptyAccess() const {
    if (debug) debug->throwError(Message("Access empty source error.", Level::SEVERE, CodeLocation(CLASS, "_emptyAccess")));
}

void XMLLoader::_warnOutOfRange(const std::string& cls, const std::string& functionName, double value,
                                double lowest, double highest) const {
    if (logger)
        logger->log(numberedMessage("10007", Level::WARNING, CodeLocation(cls, functionName), std::nullopt,
                                    {value, lowest, highest}));
}

bool XMLLoader::_warnXPath(const std::string& cls, const std::string& functionName, const std::string& path) const {
    if (logger)
        logger->log(numberedMessage("10005", Level::WARNING, CodeLocation(cls, functionName), maskedAddress(), {path}));
    return false;
}

std::optional<std::string> XMLLoader::maskedAddress() const {
    // Nothing after finalize, which drops _url, unlike loadingAddress_.
    if (!_url) return std::nullopt;
    return maskSessionID(_url->effectiveUrl());
}

bool XMLLoader::_checkXPath(const XmlNode& start, std::string_view path,
                            const std::vector<std::string>& attributeNames, std::optional<std::string> label) const {
    try {
        // Thrown and caught in this function, so that a null document takes the same reporting
        // path as an exception from the walk.
        if (_src.isNull() || start.isNull()) throw std::runtime_error("XMLLoader _checkXPath: no document to check.");
        const std::string nsURI = _src.root().namespaceURI();
        std::vector<std::string_view> names;
        // An empty path leaves no names, and the attributes are then checked on start itself.
        if (!path.empty()) names = splitDottedPath(path);
        return walkXPath(start, names, 0, attributeNames, label ? *label : start.qualifiedName(), nsURI);
    } catch (const std::exception&) {
        if (debug) debug->throwError(std::current_exception());
        return false;
    }
}

// Follows single matches in the loop and recurses where a name matches several elements. The label
// is taken by value, so each branch extends its own copy: with label "r", path "a.b" and two "a"
// elements of which the second has no "b", the warning names "r.a[1].b". The first gap ends the
// whole walk.
bool XMLLoader::walkXPath(const XmlNode& current, const std::vector<std::string_view>& names, std::size_t from,
                          const std::vector<std::string>& attributeNames, std::string label,
                          const std::string& nsURI) const {
    XmlNode element = current;
    for (std::size_t i = from; i < names.size(); ++i) {
        label += ".";
        label += names[i];
        std::vector<XmlNode> matches = element.children(names[i], nsURI);
        if (matches.empty()) return _warnXPath(CLASS, "_checkXPath", label);
        if (matches.size() > 1) {
            for (std::size_t j = 0; j < matches.size(); ++j)
                if (!walkXPath(matches[j], names, i + 1, attributeNames, label + "[" + std::to_string(j) + "]",
                               nsURI))
                    return false;
            // The recursive calls have already checked the attributes at the end of each branch.
            return true;
        }
        element = matches.front();
    }
    for (const std::string& attribute : attributeNames)
        if (!element.hasAttribute(attribute)) return _warnXPath(CLASS, "_checkXPath", label + ".@" + attribute);
    return true;
}
