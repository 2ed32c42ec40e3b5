/*
 * Finds interface texts by walking the held language document from its root, one path segment at a
 * time, then fills in the values with the message manager's placeholder code. Failed lookups
 * return nothing, and the log level tells a broken path from a missing text.
 */
#include "app/_LanguageManager.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "app/numberedMessage.h"
#include "framework/logging/Level.h"
#include "framework/utils/splitDottedPath.h"

namespace {

const CodeLocation LOOKUP("_LanguageManager", "getResourceString");

} // namespace

// A refused reply becomes a null document, the state `inited` reports as not loaded.
XmlDocument _LanguageManager::_parseXML(const std::string& text) { return _parseReply(text).value_or(XmlDocument()); }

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
    // No document and a document without a root are both logged as a broken path.
    if (node.isNull()) {
        walkFailed(path);
        return std::nullopt;
    }
    const std::vector<std::string_view> names = splitDottedPath(path);
    for (size_t i = 0; i < names.size(); ++i) {
        XmlNode next = node.child(names[i]);
        if (next.isNull()) {
            // For "ui.housebar.title", a missing "ui" or "housebar" (i = 0 or 1) is a broken path;
            // a missing "title" (i = 2) is message 10048.
            if (i + 1 < names.size()) walkFailed(path);
            else if (logger) logger->log(numberedMessage("10048", Level::WARNING, LOOKUP, std::string(path)));
            return std::nullopt;
        }
        node = next;
    }
    return _MessageManager::fillPlaceholders(node.contentText(), values);
}
