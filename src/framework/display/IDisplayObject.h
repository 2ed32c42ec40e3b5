#pragma once

#include "framework/core/IObject.h"
#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace rt {
class DisplayObject;
class DisplayObjectContainer;
class Stage;
} // namespace rt

// A display object as the contracts of windows, layers, tools, extensions
// and stickers see it: an event source with a place in the display tree.
class IDisplayObject : public virtual IObject {
public:
    // The object itself, for putting it into the display tree.
    virtual std::shared_ptr<rt::DisplayObject> displayObject() = 0;

    virtual void addEventListener(const std::string& type, rt::ListenerId id, rt::EventDispatcher::Handler handler,
                                  rt::ListenOptions opts = {}) = 0;
    virtual void removeEventListener(const std::string& type, const rt::ListenerId& id, bool capture = false) = 0;
    virtual bool dispatchEvent(std::shared_ptr<rt::Event> event) = 0;

    virtual double x() const = 0;
    virtual void setX(double v) = 0;
    virtual double y() const = 0;
    virtual void setY(double v) = 0;
    virtual double width() const = 0;
    virtual void setWidth(double w) = 0;
    virtual double height() const = 0;
    virtual void setHeight(double h) = 0;
    virtual const std::string& name() const = 0;
    virtual void setName(std::string n) = 0;
    virtual bool visible() const = 0;
    virtual void setVisible(bool v) = 0;
    virtual double rotation() const = 0;
    virtual void setRotation(double degrees) = 0;
    virtual void setScaleX(double v) = 0;
    virtual void setScaleY(double v) = 0;
    virtual double alpha() const = 0;
    virtual void setAlpha(double v) = 0;
    virtual rt::DisplayObjectContainer* parent() const = 0;
    virtual void setMask(std::shared_ptr<rt::DisplayObject> m) = 0;
    virtual void startDrag(bool lockCenter = false, std::optional<rt::Rect> bounds = std::nullopt) = 0;
    virtual void stopDrag() = 0;
    virtual void setMouseEnabled(bool v) = 0;
    virtual void setMouseChildren(bool v) = 0;
    // Nothing while the object is outside the display tree.
    virtual rt::Stage* stage() const = 0;
};
