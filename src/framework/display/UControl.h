#pragma once

#include "framework/display/IControl.h"
#include "framework/display/RenderQueue.h"
#include "runtime/display/Sprite.h"

#include <memory>
#include <string>

struct CreateAccess;

// The base of every visible class: a container with its own drawing surface
// and a logical size, drawn on the render pass. Made with create<T>(...),
// which runs the construction hooks after the constructors: _configUI
// (children), _configListeners (registrations), _afterConfig (what needs the
// children). A constructor only stores what its hooks read (its style, its
// arguments). Size changes mark the control; the next render pass runs
// render (_arrange, then _draw) once however many marks came before.
// finalize runs _clearListeners, then _destoryUI, once; the owner takes the
// control out of its parent.
class UControl : public rt::Sprite, public virtual IControl {
public:
    // The hooks of every control run through this class (see create.h).
    using ConstructionBase = UControl;

    UControl();
    ~UControl() override;

    // Idempotent.
    void finalize() override;
    bool finalized() const { return _finalized; }

    // The logical size, whatever the drawn content measures. Setting a
    // size it already has marks nothing.
    double width() const override { return _w; }
    double height() const override { return _h; }
    void setWidth(double w) override;
    void setHeight(double h) override;
    void setSize(double width, double height) override;

    // Marks the control; in the display tree it also asks the stage for a
    // render pass. A control outside the tree renders at the next pass that
    // something else asks for.
    void invalidate() override;
    void render() override;
    bool invalidated() const { return _invalidate; }

    std::shared_ptr<rt::DisplayObject> displayObject() override { return self(); }
    using rt::Sprite::addChild;
    std::shared_ptr<rt::DisplayObject> addChild(std::shared_ptr<rt::DisplayObject> child) override {
        return rt::Sprite::addChild(std::move(child));
    }

    // The display object's own members, carried by the interfaces.
    using rt::Sprite::addEventListener;
    void addEventListener(const std::string& type, rt::ListenerId id, Handler handler,
                          rt::ListenOptions opts = {}) override {
        rt::Sprite::addEventListener(type, std::move(id), std::move(handler), opts);
    }
    using rt::Sprite::removeEventListener;
    void removeEventListener(const std::string& type, const rt::ListenerId& id, bool capture = false) override {
        rt::Sprite::removeEventListener(type, id, capture);
    }
    using rt::Sprite::dispatchEvent;
    bool dispatchEvent(std::shared_ptr<rt::Event> event) override { return rt::Sprite::dispatchEvent(std::move(event)); }
    double x() const override { return rt::Sprite::x(); }
    void setX(double v) override { rt::Sprite::setX(v); }
    double y() const override { return rt::Sprite::y(); }
    void setY(double v) override { rt::Sprite::setY(v); }
    const std::string& name() const override { return rt::Sprite::name(); }
    void setName(std::string n) override { rt::Sprite::setName(std::move(n)); }
    bool visible() const override { return rt::Sprite::visible(); }
    void setVisible(bool v) override { rt::Sprite::setVisible(v); }
    double rotation() const override { return rt::Sprite::rotation(); }
    void setRotation(double degrees) override { rt::Sprite::setRotation(degrees); }
    void setScaleX(double v) override { rt::Sprite::setScaleX(v); }
    void setScaleY(double v) override { rt::Sprite::setScaleY(v); }
    double alpha() const override { return rt::Sprite::alpha(); }
    void setAlpha(double v) override { rt::Sprite::setAlpha(v); }
    rt::DisplayObjectContainer* parent() const override { return rt::Sprite::parent(); }
    void setMask(std::shared_ptr<rt::DisplayObject> m) override { rt::Sprite::setMask(std::move(m)); }
    void startDrag(bool lockCenter = false, std::optional<rt::Rect> bounds = std::nullopt) override {
        rt::Sprite::startDrag(lockCenter, bounds);
    }
    void stopDrag() override { rt::Sprite::stopDrag(); }
    void setMouseEnabled(bool v) override { rt::Sprite::setMouseEnabled(v); }
    void setMouseChildren(bool v) override { rt::Sprite::setMouseChildren(v); }
    rt::Stage* stage() const override { return rt::Sprite::stage(); }

protected:
    friend struct CreateAccess;

    // Positions the children; nothing in the base.
    virtual void _arrange() {}
    // Draws from the style; the base tiles its class name as a placeholder.
    virtual void _draw();
    // Creates and adds the children.
    virtual void _configUI() {}
    // Removes and releases the children.
    virtual void _destoryUI() {}
    // The base listens for the render pass (through the shared RenderQueue).
    virtual void _configListeners();
    // Removes what _configListeners registered.
    virtual void _clearListeners();
    // Runs after _configListeners; each override calls its base first.
    virtual void _afterConfig() {}

    // The logical size. Subclasses that size themselves while drawing write
    // these directly, without marking.
    double _w = 0;
    double _h = 0;

private:
    friend class RenderQueue;
    // The pass has reached the marked control.
    void _renderMarked();

    bool _invalidate = false;
    bool _finalized = false;
    // Where the control waits for the pass while it listens for it.
    std::shared_ptr<RenderQueue> _renderQueue;
    RenderQueue::Ticket _ticket = 0;
};
