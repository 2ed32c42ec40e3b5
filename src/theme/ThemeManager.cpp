/*
 * Leads from the themes definition to a current theme and passes lookups on to it. loadTheme()
 * parks a new theme in _loading with listeners attached; its INIT moves it to _themes and makes it
 * current, and a style error drops it. With several loads under way, the last document to arrive
 * wins, whatever the order of the requests. Until the first arrives _none answers, so lookups need
 * no null check.
 */
#include "theme/ThemeManager.h"

#include "framework/core/create.h"
#include "framework/display/CommonButton.h"
#include "framework/theme/ThemeEvent.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/Bitmap.h"
#include "theme/StyleErrorEvent.h"
#include "theme/ThemeLoader.h"

#include <algorithm>

namespace {

const char* const THEME_INIT_KEY = "themeInit";
const char* const THEME_RESOURCES_KEY = "themeResourceLoadComplete";
const char* const THEME_ERROR_KEY = "themeStyleError";

} // namespace

// _none is declared before _log and is therefore built first, copying log before the move empties
// it. Swapping these members would leave _none without a log.
ThemeManager::ThemeManager(std::shared_ptr<IStyleDocumentSource> styles, std::shared_ptr<const StyleLog> log,
                           const rt::GraphicsLibrary& graphics)
    : _none(std::make_shared<ThemeLoader>("", log, graphics)), _styles(std::move(styles)), _log(std::move(log)),
      _graphics(&graphics) {}

// The themes are shared and may outlive the manager, while their handlers hold it as a raw
// pointer.
ThemeManager::~ThemeManager() { removeThemeListeners(); }

void ThemeManager::removeThemeListeners() {
    for (auto& theme : _loading) theme->removeListenersOf(this);
    for (auto& theme : _themes) theme->removeListenersOf(this);
}

const ThemeLoader& ThemeManager::_answering() const { return _currentTheme ? *_currentTheme : *_none; }

std::shared_ptr<rt::DisplayObject> ThemeManager::getResourceIconlByID(std::string_view id, bool custom) const {
    return _answering().getResourceIconlByID(id, custom);
}

std::shared_ptr<rt::DisplayObject> ThemeManager::getSymbolByID(std::string_view id) const {
    return _answering().getSymbolByID(id);
}

std::shared_ptr<rt::Bitmap> ThemeManager::getBitmapByID(std::string_view id) const {
    return _answering().getBitmapByID(id);
}

std::shared_ptr<rt::Bitmap> ThemeManager::getButtonBitmap(std::string_view status, std::string_view id) const {
    // Status "up" and id "save" give "button_up_save".
    return getBitmapByID("button_" + std::string(status) + "_" + std::string(id));
}

Style ThemeManager::getStyle(std::string_view path) const { return _answering().getStyle(path); }

XmlNode ThemeManager::getStyleClass(std::string_view name) const { return _answering().getStyleClass(name); }

std::shared_ptr<CommonButton> ThemeManager::createCommonButton(const std::string& caption) const {
    return create<CommonButton>(caption);
}

// A rejected reply becomes an empty document here, since the override has no way to return
// nothing.
XmlDocument ThemeManager::_parseXML(const std::string& text) { return _parseReply(text).value_or(XmlDocument()); }

void ThemeManager::_onLoaded() { takeDefinition(_src); }

void ThemeManager::takeDefinition(const XmlDocument& definition) {
    _definition = definition;
    loadTheme(definition.root().attribute("default"));
}

void ThemeManager::loadTheme(const std::string& id) {
    auto theme = ThemeLoader::create(id, _styles, _log, *_graphics);
    // Plain registrations: the manager removes them when it is finalised or gone.
    std::weak_ptr<ThemeLoader> weakTheme = theme;
    // The handler is stored in the theme itself, so it captures the theme weakly; a strong
    // reference would be a cycle.
    theme->addEventListener(ThemeLoader::INIT, rt::ListenerId{this, THEME_INIT_KEY}, [this, weakTheme](rt::Event&) {
        if (auto loaded = weakTheme.lock()) _onThemeInit(loaded);
    });
    theme->addEventListener(ThemeEvent::RESOURCE_LOAD_COMPLETE, rt::ListenerId{this, THEME_RESOURCES_KEY},
                            [this](rt::Event&) { dispatchEvent(ThemeEvent(ThemeEvent::RESOURCE_LOAD_COMPLETE)); });
    theme->addEventListener(StyleErrorEvent::STYLE_ERROR, rt::ListenerId{this, THEME_ERROR_KEY},
                            [this, weakTheme](rt::Event& e) {
                                if (auto failed = weakTheme.lock()) _onThemeError(failed, e);
                            });
    // The source's callbacks hold the theme only weakly. Without this entry it would be destroyed
    // on return and its reply ignored.
    _loading.push_back(std::move(theme));
}

void ThemeManager::_onThemeInit(const std::shared_ptr<ThemeLoader>& theme) {
    // The resource listener stays on, so a loaded theme can still have its RESOURCE_LOAD_COMPLETE
    // passed on.
    theme->removeEventListener(ThemeLoader::INIT, rt::ListenerId{this, THEME_INIT_KEY});
    theme->removeEventListener(StyleErrorEvent::STYLE_ERROR, rt::ListenerId{this, THEME_ERROR_KEY});
    _loading.erase(std::remove(_loading.begin(), _loading.end(), theme), _loading.end());
    // Earlier themes are kept. Loading the same id twice adds two entries, so themesCount() counts
    // arrivals, not distinct names.
    _themes.push_back(theme);
    // Read before the assignment below: the first theme in gives INIT, the second and later ones
    // give CHANGE.
    const bool first = !_currentTheme;
    _currentTheme = theme;
    // What the stage shows changes with the theme: its painters (the stage
    // background among them) draw on the next render pass.
    rt::Scheduler::instance().requestRender();
    dispatchEvent(rt::Event(first ? INIT : CHANGE));
}

void ThemeManager::_onThemeError(const std::shared_ptr<ThemeLoader>& theme, rt::Event& event) {
    // Kept alive by the copy: this may be the last reference.
    auto keep = theme;
    // Removes all three registrations, as this theme is given up. The current theme, if there is
    // one, stays as it was.
    keep->removeListenersOf(this);
    _loading.erase(std::remove(_loading.begin(), _loading.end(), keep), _loading.end());
    if (auto* error = event.as<StyleErrorEvent>()) dispatchEvent(*error);
}

void ThemeManager::finalize() {
    XMLLoader::finalize();
    _definition = XmlDocument();
    // The loaded themes stay to answer lookups, but announce nothing more.
    removeThemeListeners();
    // Cleared after the listeners are off, because removeThemeListeners() walks this list to find
    // them.
    _loading.clear();
}
