#pragma once

#include "framework/theme/Style.h"
#include "framework/utils/XmlDocument.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class IStyleDocumentSource;
class StyleLog;

namespace rt {
class Bitmap;
class DisplayObject;
class GraphicsLibrary;
} // namespace rt

// One theme: its style document and the graphics looked up by name. The
// graphics come only from the program's closed library of compiled-in
// graphics, so no name read from a server document can make anything else.
// Announces "init" when its style document is in, StyleErrorEvent
// "styleError" when it cannot be had.
class ThemeLoader : public rt::EventDispatcher {
public:
    static constexpr const char* INIT = "init";

    // A theme that starts loading its style document at once.
    static std::shared_ptr<ThemeLoader> create(std::string styleName, std::shared_ptr<IStyleDocumentSource> source,
                                               std::shared_ptr<const StyleLog> log,
                                               const rt::GraphicsLibrary& graphics);
    // A theme that loads nothing and has no style document.
    ThemeLoader(std::string styleName, std::shared_ptr<const StyleLog> log, const rt::GraphicsLibrary& graphics);

    const std::string& styleName() const { return _styleName; }
    // Null until the style document is in.
    const XmlDocument& style() const { return _style; }

    std::shared_ptr<rt::DisplayObject> getResourceIconlByID(std::string_view id, bool custom = false) const;
    std::shared_ptr<rt::DisplayObject> getSymbolByID(std::string_view id) const;
    std::shared_ptr<rt::Bitmap> getBitmapByID(std::string_view id) const;
    // From the body of the style document; each segment must exist there.
    Style getStyle(std::string_view path) const;
    XmlNode getStyleClass(std::string_view name) const;

    // The style reply has arrived.
    void _onStyleLoaded(XmlDocument style);
    // The style document cannot be had.
    void _onStyleFailed(const std::optional<std::string>& address);

private:
    void _graphicMissing(const char* function, std::string_view code, const std::string& name) const;

    std::string _styleName;
    XmlDocument _style;
    std::shared_ptr<IStyleDocumentSource> _source;
    std::shared_ptr<const StyleLog> _log;
    const rt::GraphicsLibrary* _graphics;
};
