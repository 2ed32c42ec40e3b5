#include "app/_LanguageManager.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "app/numberedMessage.h"
#include "framework/logging/Level.h"
#include "framework/platform/ILocal.h"

namespace {

const CodeLocation LOOKUP("_LanguageManager", "getResourceString");

std::vector<std::string_view> split(std::string_view path) {
    std::vector<std::string_view> names;
    for (size_t start = 0;;) {
        const size_t dot = path.find('.', start);
        names.push_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return names;
        start = dot + 1;
    }
}

} // namespace

XmlDocument _LanguageManager::_parseXML(const std::string& text) {
    if (local && !local->parseResult(text, _url ? _url->session : SessionStamp(0))) return XmlDocument();
    return XMLLoader::_parseXML(text);
}

std::optional<std::string> _LanguageManager::languageCode() const {
    if (_src.isNull()) {
        _emptyAccess();
        return std::nullopt;
    }
    return _src.root().attribute("code");
}

void _LanguageManager::walkFailed(std::string_view path) const {
    if (logger)
        logger->log(Message("Resource string path broken: a group on the way is missing.", Level::SEVERE, LOOKUP,
                            std::string(path)));
}

std::optional<std::string> _LanguageManager::getResourceString(std::string_view path,
                                                               const std::vector<LogValue>& values) const {
    if (path.empty()) return std::nullopt;
    XmlNode node = _src.isNull() ? XmlNode() : _src.root();
    if (node.isNull()) {
        walkFailed(path);
        return std::nullopt;
    }
    const std::vector<std::string_view> names = split(path);
    for (size_t i = 0; i < names.size(); ++i) {
        XmlNode next = node.child(names[i]);
        if (next.isNull()) {
            if (i + 1 < names.size()) walkFailed(path);
            else if (logger) logger->log(numberedMessage("10048", Level::WARNING, LOOKUP, std::string(path)));
            return std::nullopt;
        }
        node = next;
    }
    return _MessageManager::fillPlaceholders(node.contentText(), values);
}
