#pragma once

#include "framework/display/UIObject.h"
#include "runtime/core/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class GraphicButton;
class IExtension;

namespace rt {
class Event;
class EventDispatcher;
class Sprite;
} // namespace rt

// The place of one extension in an extension container, for a "button" or
// "toggle" control: it shows the control's icon, runs and closes the
// extension on icon clicks, keeps two extensions of the same type other
// than "compatible" from running at once (wherever their slots are), and
// announces "iconDrag" when the icon is pressed and moved past the drag
// span. Made with create<ExtensionSlot>(ext); a slot whose extension,
// control or icon is missing is reported (10036) and not built: it does
// nothing and no container takes it. finalize stops every listener and
// the frame steps and lets go of the extension and the icon.
class ExtensionSlot : public UIObject {
public:
    // Share of the remaining distance per frame when sliding back.
    static constexpr double _SPEED = 0.35;
    // The least distance of the icon from the left edge.
    static constexpr double OUTER_BORDER = 5;
    // Added to OUTER_BORDER in a menu slot; the margin of its open
    // background.
    static constexpr double INNER_BORDER = 3;
    // Pointer travel on either axis that turns a press into a drag.
    static constexpr double _DRAG_SPAN = 10;

    explicit ExtensionSlot(std::shared_ptr<IExtension> ext);
    ~ExtensionSlot() override;

    bool built() const { return _built; }
    const std::shared_ptr<IExtension>& extension() const { return _ext; }
    // An ExtensionSlotStatus value for a menu slot; "" for a plain one.
    const std::string& status() const { return _status; }

    double normalWidth() const { return _normalWidth; }
    // Also the target width.
    virtual void setNormalWidth(double width);
    double targetWidth() const { return _targetWidth; }
    double initX() const { return _initX; }
    void setInitX(double x) { _initX = x; }

    // A "toggle" slot closes its extension and releases its icon; a
    // "button" slot ignores it.
    virtual void stop();
    virtual void updatePosition() {}
    // Takes the target width at the current height and renders at once.
    virtual void updateSize();
    // Slides back to initX, a share of the distance each frame.
    void slide();
    bool sliding() const { return _sliding; }

    // Whether the extension runs or is on its way to running.
    virtual bool engaged() const;

    // Every slot built and still alive, in the order they were built.
    static std::vector<std::shared_ptr<ExtensionSlot>> allSlots();

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _afterConfig() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override;

    virtual void handlerIconClick(rt::Event& event);
    virtual void handlerExtensionRun(rt::Event& event);
    virtual void handlerExtensionClose(rt::Event& event);

    // Stops every other running slot of the same type, unless the type is
    // "compatible".
    void _checkCompatible();
    // Message 10036 for what is missing, from the slot's class.
    void _reportMissing(const std::string& what, const char* function) const;
    // "[object " + the extension's class + "]".
    std::string _extensionText() const;
    // The slot is left unbuilt: its parts go back.
    void _abandon();
    // Weakly, on that dispatcher, for this slot.
    void _listen(rt::EventDispatcher& target, const char* type, const char* key,
                 void (ExtensionSlot::*handler)(rt::Event&));
    void _listenFrames(const char* key, void (ExtensionSlot::*step)(rt::Event&));
    void _stopFrames(const char* key);
    void _drawMask();

    std::shared_ptr<IExtension> _ext;
    std::shared_ptr<GraphicButton> _icon;
    // The pointer at the last press on the icon, in slot coordinates.
    rt::Point _pressPoint;
    double _normalWidth = 0;
    std::string _status;
    double _targetWidth = 0;
    double _initX = 0;
    // Holds the icon (and a menu slot's menu), clipped to the slot's size.
    std::shared_ptr<rt::Sprite> _iconLayer;
    std::shared_ptr<rt::Sprite> _mask;
    std::string _controlType;
    bool _built = false;

private:
    void handlerIconPress(rt::Event& event);
    void handlerPointerMove(rt::Event& event);
    void handlerPointerRelease(rt::Event& event);
    void _stepSlide(rt::Event& event);
    void _stopPressWatch();

    bool _sliding = false;
    bool _pressWatched = false;
};
