#pragma once

#include "framework/net/XMLLoader.h"
#include "framework/theme/IThemeManager.h"
#include "framework/utils/XmlDocument.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IStyleDocumentSource;
class StyleLog;
class ThemeLoader;

namespace rt { class GraphicsLibrary; }

// The themes of a login session. The themes definition (a server reply,
// which passes the common reply check) names the default theme; the first
// theme whose style document arrives becomes current and the manager
// announces "init" (it is ready); a later one replaces it and is announced
// as "change". A theme whose style document cannot be had is announced as
// StyleErrorEvent "styleError". Every lookup answers from the current theme.
class ThemeManager : public XMLLoader, public IThemeManager {
public:
    static constexpr const char* INIT = "init";
    static constexpr const char* CHANGE = IThemeManager::CHANGE;

    ThemeManager(std::shared_ptr<IStyleDocumentSource> styles, std::shared_ptr<const StyleLog> log,
                 const rt::GraphicsLibrary& graphics);
    ~ThemeManager() override;

    // The event source of both bases is the loader's.
    using XMLLoader::addEventListener;
    void addEventListener(const std::string& type, rt::ListenerId id, Handler handler,
                          rt::ListenOptions opts = {}) override {
        XMLLoader::addEventListener(type, std::move(id), std::move(handler), opts);
    }
    using XMLLoader::addWeakEventListener;
    void addWeakEventListener(const std::string& type, rt::ListenerId id, std::weak_ptr<const void> owner,
                              Handler handler, rt::ListenOptions opts = {}) override {
        XMLLoader::addWeakEventListener(type, std::move(id), std::move(owner), std::move(handler), opts);
    }
    using XMLLoader::removeEventListener;
    void removeEventListener(const std::string& type, const rt::ListenerId& id, bool capture = false) override {
        XMLLoader::removeEventListener(type, id, capture);
    }

    unsigned themesCount() const override { return static_cast<unsigned>(_themes.size()); }
    std::shared_ptr<rt::DisplayObject> getResourceIconlByID(std::string_view id, bool custom = false) const override;
    std::shared_ptr<rt::DisplayObject> getSymbolByID(std::string_view id) const override;
    std::shared_ptr<rt::Bitmap> getBitmapByID(std::string_view id) const override;
    std::shared_ptr<rt::Bitmap> getButtonBitmap(std::string_view status, std::string_view id) const override;
    Style getStyle(std::string_view path) const override;
    XmlNode getStyleClass(std::string_view name) const override;
    std::shared_ptr<CommonButton> createCommonButton(const std::string& caption) const override;

    // Loads the themes definition (the "themes" request of getConfig.php).
    void loadDefinition(const ApiRequest& request) { load(request); }
    // The themes definition is in: loads the theme its root's "default"
    // names ("" when missing).
    void takeDefinition(const XmlDocument& definition);
    const XmlDocument& definition() const { return _definition; }
    // Loads one theme and makes it current once its style document is in.
    void loadTheme(const std::string& id);

    // Nothing until the first theme is in.
    const std::shared_ptr<ThemeLoader>& currentTheme() const { return _currentTheme; }

    // Drops the definition and its request; themes still loading are
    // forgotten, so a late style reply changes nothing, and no theme's
    // announcement reaches the manager any more.
    void finalize() override;

protected:
    // Nothing for a reply the common check turns down.
    XmlDocument _parseXML(const std::string& text) override;
    // Starts the default theme; "init" waits for its style document.
    void _onLoaded() override;

private:
    // The theme that answers while none is current: no document, so every
    // style lookup misses and is reported.
    const ThemeLoader& _answering() const;
    void removeThemeListeners();
    void _onThemeInit(const std::shared_ptr<ThemeLoader>& theme);
    void _onThemeError(const std::shared_ptr<ThemeLoader>& theme, rt::Event& event);

    std::shared_ptr<ThemeLoader> _currentTheme;
    std::vector<std::shared_ptr<ThemeLoader>> _themes;
    // Themes whose style document is on its way; kept alive until it is in.
    std::vector<std::shared_ptr<ThemeLoader>> _loading;
    std::shared_ptr<ThemeLoader> _none;
    XmlDocument _definition;
    std::shared_ptr<IStyleDocumentSource> _styles;
    std::shared_ptr<const StyleLog> _log;
    const rt::GraphicsLibrary* _graphics;
};
