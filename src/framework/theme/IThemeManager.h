#pragma once

#include "framework/theme/Style.h"
#include "framework/utils/XmlNode.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>
#include <string>
#include <string_view>

class CommonButton;

namespace rt {
class Bitmap;
class DisplayObject;
} // namespace rt

// The lookups every themed part of the system makes. All answer from the
// current theme; callers that can run before a theme is in test
// themesCount() first. Graphics are new instances at every call. The
// manager is an event source: "change" when a later theme becomes current,
// on which themed controls redraw (they listen weakly).
class IThemeManager {
public:
    static constexpr const char* CHANGE = "change";

    virtual ~IThemeManager() = default;

    virtual void addEventListener(const std::string& type, rt::ListenerId id, rt::EventDispatcher::Handler handler,
                                  rt::ListenOptions opts = {}) = 0;
    // Dropped once owner is gone; never reaches a released owner.
    virtual void addWeakEventListener(const std::string& type, rt::ListenerId id, std::weak_ptr<const void> owner,
                                      rt::EventDispatcher::Handler handler, rt::ListenOptions opts = {}) = 0;
    virtual void removeEventListener(const std::string& type, const rt::ListenerId& id, bool capture = false) = 0;

    // Themes whose style document has loaded; 0 until the manager is ready.
    virtual unsigned themesCount() const = 0;
    // "rs_normal_" + id, or id itself when custom.
    virtual std::shared_ptr<rt::DisplayObject> getResourceIconlByID(std::string_view id, bool custom = false) const = 0;
    virtual std::shared_ptr<rt::DisplayObject> getSymbolByID(std::string_view id) const = 0;
    virtual std::shared_ptr<rt::Bitmap> getBitmapByID(std::string_view id) const = 0;
    // "button_" + status + "_" + id.
    virtual std::shared_ptr<rt::Bitmap> getButtonBitmap(std::string_view status, std::string_view id) const = 0;
    virtual Style getStyle(std::string_view path) const = 0;
    // Null when the current document has no such head class.
    virtual XmlNode getStyleClass(std::string_view name) const = 0;
    // A new themed text button with that caption.
    virtual std::shared_ptr<CommonButton> createCommonButton(const std::string& caption) const = 0;
};
