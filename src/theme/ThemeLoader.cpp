/*
 * Requests a theme's style document, announces how that ended, and answers lookups by name.
 * Graphics come from the library and do not wait for the document, while styles are read from the
 * document itself. A graphic that is not found gives null and a style path that is not found gives
 * a default Style, both reported when there is a log.
 */
#include "theme/ThemeLoader.h"

#include "framework/theme/StyleLog.h"
#include "framework/theme/StylePath.h"
#include "runtime/display/Bitmap.h"
#include "runtime/graphics/GraphicsLibrary.h"
#include "theme/IStyleDocumentSource.h"
#include "theme/StyleErrorEvent.h"

std::shared_ptr<ThemeLoader> ThemeLoader::create(std::string styleName, std::shared_ptr<IStyleDocumentSource> source,
                                                 std::shared_ptr<const StyleLog> log,
                                                 const rt::GraphicsLibrary& graphics) {
    // The load starts here and not in the constructor, because the callbacks need a weak reference
    // and that exists only once a shared_ptr owns the theme.
    auto theme = std::make_shared<ThemeLoader>(std::move(styleName), std::move(log), graphics);
    theme->_source = std::move(source);
    if (theme->_source) {
        // A reply that arrives after the theme is gone does nothing.
        std::weak_ptr<ThemeLoader> weak = theme;
        // Callers can add their listeners only after create() returns. That works because the
        // source replies later, on the event thread.
        theme->_source->loadStyle(
            theme->_styleName,
            [weak](XmlDocument style) {
                if (auto self = weak.lock()) self->_onStyleLoaded(std::move(style));
            },
            [weak](const std::optional<std::string>& address) {
                if (auto self = weak.lock()) self->_onStyleFailed(address);
            });
    }
    return theme;
}

ThemeLoader::ThemeLoader(std::string styleName, std::shared_ptr<const StyleLog> log,
                         const rt::GraphicsLibrary& graphics)
    : _styleName(std::move(styleName)), _log(std::move(log)), _graphics(&graphics) {}

void ThemeLoader::_onStyleLoaded(XmlDocument style) {
    // Stored before INIT goes out, so that listeners can look up styles at once.
    _style = std::move(style);
    dispatchEvent(rt::Event(INIT));
}

void ThemeLoader::_onStyleFailed(const std::optional<std::string>& address) {
    dispatchEvent(StyleErrorEvent(StyleErrorEvent::STYLE_ERROR, address));
}

void ThemeLoader::_graphicMissing(const char* function, std::string_view code, const std::string& name) const {
    if (_log) _log->severe(code, CodeLocation("ThemeLoader", function), std::nullopt, name);
}

std::shared_ptr<rt::Bitmap> ThemeLoader::getBitmapByID(std::string_view id) const {
    const std::string name(id);
    // Each call wraps the data in a new Bitmap, so callers never share one display object.
    if (auto data = _graphics->createBitmapData(name)) return std::make_shared<rt::Bitmap>(std::move(data));
    _graphicMissing("getBitmapByID", StyleLog::GRAPHIC_NOT_FOUND, name);
    return nullptr;
}

std::shared_ptr<rt::DisplayObject> ThemeLoader::getSymbolByID(std::string_view id) const {
    const std::string name(id);
    if (auto symbol = _graphics->createSymbol(name)) return symbol;
    _graphicMissing("getSymbolByID", StyleLog::GRAPHIC_NOT_FOUND, name);
    return nullptr;
}

std::shared_ptr<rt::DisplayObject> ThemeLoader::getResourceIconlByID(std::string_view id, bool custom) const {
    // For the id "save" this looks up "rs_normal_save", or plain "save" when custom is set. A miss
    // is logged under the full name.
    const std::string name = custom ? std::string(id) : "rs_normal_" + std::string(id);
    if (auto icon = _graphics->createDisplayObject(name)) return icon;
    _graphicMissing("getResourceIconlByID", StyleLog::RESOURCE_ICON_NOT_FOUND, name);
    return nullptr;
}

Style ThemeLoader::getStyle(std::string_view path) const {
    // An empty path counts as no style asked for and is not reported as a miss.
    if (path.empty()) return {};
    XmlNode node = StylePath::walk(_style.root().child("body"), path);
    if (node.isNull()) {
        if (_log) _log->severe(StyleLog::STYLE_NOT_FOUND, CodeLocation("ThemeLoader", "getStyle"), std::nullopt, path);
        return {};
    }
    return Style::fromNode(node, _log);
}

// Unlike getStyle, this logs nothing itself when the name is not found.
XmlNode ThemeLoader::getStyleClass(std::string_view name) const { return StylePath::headClass(_style, name); }
