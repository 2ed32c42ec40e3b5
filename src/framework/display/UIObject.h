#pragma once

#include "framework/display/IUIObject.h"
#include "framework/display/UControl.h"

#include <memory>
#include <string_view>

class IThemeManager;
namespace rt { class EventDispatcher; }

// A control with a style that follows the theme and the interface texts:
// a change of the current theme calls _updateGraphics, a change of the
// language _updateLanguage. Both registrations are weak: a control dropped
// without finalize hears nothing more and is not kept alive by them. The
// theme and language managers of the session must exist when it is made.
class UIObject : public UControl, public virtual IUIObject {
public:
    explicit UIObject(Style style = {});
    ~UIObject() override;

    // Drops the style first, so _destoryUI cannot draw with it.
    void finalize() override;

    const Style& style() const override { return _style; }
    void setStyle(Style style) override { _style = std::move(style); }

    // The session theme's style at a dotted path; not found without a theme
    // manager.
    static Style themeStyle(std::string_view path);

protected:
    virtual void _updateGraphics() {}
    virtual void _updateLanguage() {}
    void _configListeners() override;
    void _clearListeners() override;

    Style _style;

private:
    // The managers registered on, which a later session may have replaced
    // in the registry.
    std::weak_ptr<IThemeManager> _themes;
    std::weak_ptr<rt::EventDispatcher> _texts;
};
