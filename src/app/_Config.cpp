/*
 * Resolves the fixed configuration path for the local platform, hands it to the inherited XML
 * loader, and answers queries from the document held in `_src`. The structure check completes a
 * parsed document with default elements and attributes. Until a document is held, the queries fall
 * back: the check switch to true, the settings to nothing.
 */
#include "app/_Config.h"

#include "app/LocalPaths.h"
#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "app/numberedMessage.h"
#include "framework/logging/Level.h"
#include "framework/platform/ILocal.h"
#include "framework/utils/NumberText.h"

#include <cmath>

void _Config::load(const ApiRequest&) {
    const std::string path = std::string(CONFIG_DIR) + CONFIG_PATH;
    ApiRequest file;
    file.url = local ? local->validatePath(path) : LocalPaths::validatePath(path);
    XMLLoader::load(file);
}

bool _Config::checkXMLStructure() const {
    if (_src.isNull()) return true;
    const double value = textToNumber(_src.root().child("database").attribute("checkXMLStructure"));
    // NaN differs from 0, so without its own test a text that is no number would switch the checks
    // on.
    return !std::isnan(value) && value != 0;
}

std::optional<std::string> _Config::setting(const char* element, const char* attribute) const {
    if (_src.isNull()) {
        _emptyAccess();
        return std::nullopt;
    }
    return _src.root().child(element).attribute(attribute);
}

void _Config::fillDefault(XmlNode root, const char* element, const char* attribute, const char* value) const {
    XmlNode node = root.child(element);
    if (node.isNull()) node = root.appendElement(element);
    // A present attribute is kept whatever its text, even an empty one, and nothing is logged.
    if (node.hasAttribute(attribute)) return;
    node.setAttribute(attribute, value);
    // With the root "config" the first default is reported as "config.module.@dir".
    const std::string path = root.name() + "." + element + ".@" + attribute;
    if (logger)
        logger->log(numberedMessage("10009", Level::WARNING, CodeLocation("_Config", "_checkXMLStructure"),
                                    maskedAddress(), {path, value}));
}

bool _Config::_checkXMLStructure(const XmlDocument& document) {
    XmlNode root = document.root();
    if (root.isNull()) return true;
    fillDefault(root, "module", "dir", "config/module/");
    fillDefault(root, "extension", "definition", "config/extension/extension.xml");
    fillDefault(root, "workspace", "definition", "preference/workspace/workspaces.xml");
    fillDefault(root, "theme", "definition", "preference/theme/themes.xml");
    // Finds the "theme" element the line above may just have appended, so both defaults share one
    // element.
    fillDefault(root, "theme", "dir", "preference/theme/");
    return true;
}
