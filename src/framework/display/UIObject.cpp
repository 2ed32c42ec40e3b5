/*
 * Ties a control to the session's theme and language managers while its listeners are configured.
 * A change event from either manager passes through a weak pointer to _updateGraphics or
 * _updateLanguage, which subclasses override to redraw or retext themselves. The managers are
 * remembered at registration, so _clearListeners unregisters from those same objects whatever the
 * globals point to by then.
 */
#include "framework/display/UIObject.h"

#include "app/ServiceRegistry.h"
#include "app/_LanguageManager.h"
#include "theme/ThemeManager.h"

namespace {

const char* const CHANGE = "change";
const char* const THEME_KEY = "updateGraphics";
const char* const LANGUAGE_KEY = "updateLanguage";

} // namespace

UIObject::UIObject(Style style) : _style(std::move(style)) {}

UIObject::~UIObject() = default;

Style UIObject::themeStyle(std::string_view path) {
    return themeManager ? themeManager->getStyle(path) : Style();
}

void UIObject::finalize() {
    // Once finalized() holds, a further call changes nothing.
    if (finalized()) return;
    _style = Style();
    UControl::finalize();
}

void UIObject::_configListeners() {
    UControl::_configListeners();
    // The lambdas capture this weak pointer; a shared one would keep the control alive for as long
    // as a manager held its listener.
    std::weak_ptr<UIObject> weak = std::static_pointer_cast<UIObject>(self());
    if (themeManager) {
        _themes = themeManager;
        themeManager->addWeakEventListener(IThemeManager::CHANGE, rt::ListenerId{this, THEME_KEY}, weak,
                                           [weak](rt::Event&) {
                                               if (auto control = weak.lock()) control->_updateGraphics();
                                           });
    }
    if (languageManager) {
        _texts = languageManager;
        languageManager->addWeakEventListener(CHANGE, rt::ListenerId{this, LANGUAGE_KEY}, weak, [weak](rt::Event&) {
            if (auto control = weak.lock()) control->_updateLanguage();
        });
    }
}

void UIObject::_clearListeners() {
    UControl::_clearListeners();
    if (auto themes = _themes.lock()) themes->removeEventListener(IThemeManager::CHANGE, rt::ListenerId{this, THEME_KEY});
    if (auto texts = _texts.lock()) texts->removeEventListener(CHANGE, rt::ListenerId{this, LANGUAGE_KEY});
    _themes.reset();
    _texts.reset();
}
