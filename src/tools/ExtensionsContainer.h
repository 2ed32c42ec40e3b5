#pragma once

#include "runtime/core/Geometry.h"
#include "tools/Panel.h"

#include <memory>
#include <string>
#include <vector>

class ExtensionSlot;
class IExtension;
class MenuSlot;

namespace rt {
class Event;
class Sprite;
class Timer;
} // namespace rt

// A row of extension slots. It turns each extension handed to it into a
// slot, shares its width among them (an open menu slot takes its open
// width, the others share the rest and ease to their new widths on a timer
// of one tick per frame interval), keeps at most one menu slot open, lets
// the user reorder the slots by dragging an icon sideways, drag a slot off
// the row onto the stage (where, released, it becomes a floating container
// of its own) and drag it back into any container.
//
// The containers alive and the slot being dragged (at most one in the
// application) are shared by all containers and held weakly. finalize
// releases the container's slots, and ends a drag of one of them.
class ExtensionsContainer : public Panel {
public:
    // Share of the remaining width difference per step at 60 frames a second.
    static constexpr double _ACCELERATION = 0.3;
    // The gap between two slots, with a separator at its left edge.
    static constexpr double _SPAN = 1;
    // The name of the layer that holds the slots: a slot whose parent bears
    // another name is in no container.
    static constexpr const char* SLOT_LAYER_NAME = "ExtensionsContainer";
    static constexpr const char* SEPARATOR_LAYER_NAME = "separators";
    // Where a slot picked up lies from the pointer.
    static constexpr double GRAB_X = 40;
    static constexpr double GRAB_Y = 30;
    // The normal width of a slot that leaves a container.
    static constexpr double LOOSE_SLOT_WIDTH = 70;

    ExtensionsContainer();
    ~ExtensionsContainer() override;

    // A slot for the extension, at the end (index is not used): none for a
    // "widget"; nothing given or a control missing is reported (10036).
    void addExtension(const std::shared_ptr<IExtension>& ext, int index = -1);
    // Puts the slot on top of the row at that place in the order (kept
    // within the row) and renders at once. An open or opening menu slot
    // announces "expand" again, so that the container takes it as its open
    // one.
    virtual void addSlotAt(const std::shared_ptr<ExtensionSlot>& slot, int index);
    // Takes the slot out (normal width 70, resized at once) and returns it;
    // none for an index out of range.
    virtual std::shared_ptr<ExtensionSlot> removeExtensionAt(int index, bool render = true);
    std::shared_ptr<ExtensionSlot> getExtensionAt(int index) const;
    // -1 when the slot is not in the row.
    int getExtensionIndex(const std::shared_ptr<ExtensionSlot>& slot) const;
    bool containsExtension(const std::shared_ptr<ExtensionSlot>& slot) const;
    int extensionsCount() const { return static_cast<int>(_slots.size()); }
    const rt::Rect& extensionsArea() const { return _extensionsArea; }
    double acceleration() const { return _acceleration; }
    bool multiOpenable() const { return _multiOpenable; }
    void setMultiOpenable(bool on) { _multiOpenable = on; }
    // The open menu slot, or none.
    std::shared_ptr<MenuSlot> openSlot() const { return _menuExt; }

    // Closes the open menu slot (easing the widths), then closes the
    // extension of every slot, in order.
    virtual void closeAllExtensions();
    // Starts dragging a slot of this row sideways.
    void slideSlot(const std::shared_ptr<ExtensionSlot>& slot);
    // Puts the slot on the stage's interface layer.
    void addExtensionToStage(const std::shared_ptr<ExtensionSlot>& slot);
    // Do nothing: several open menu slots are not laid out.
    std::shared_ptr<IExtension> openExtension(int) { return nullptr; }
    std::shared_ptr<IExtension> closeExtension(int) { return nullptr; }

    // Takes the area (0, 0, width, height), then the size.
    void setSize(double width, double height) override;
    void finalize() override;

    // The width timer: running while widths ease; its ticks in this run.
    bool easing() const;
    int easingTicks() const;

    // The containers alive, in the order they were built.
    static std::vector<std::shared_ptr<ExtensionsContainer>> containers();
    // The slot being dragged, or none.
    static std::shared_ptr<ExtensionSlot> draggedSlot();
    // True while the dragged slot is in no container.
    static bool dragFloating();

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _destoryUI() override;
    void _arrange() override;

    virtual void handlerSlotExpand(const std::shared_ptr<MenuSlot>& slot);
    virtual void handlerSlotClose(const std::shared_ptr<MenuSlot>& slot);
    // A slot was dragged out of this container.
    virtual void _afterSlotLeft() {}
    // The slots have been placed (and the separators drawn).
    virtual void _afterPositioning() {}

    // Every slot's normal width: the area's width less the gaps, shared.
    void _updateSlotsNormalWidth();
    void _arrangeSlotsPosition();
    // Starts easing the widths for that slot's change of target.
    void _startTimer(const std::shared_ptr<ExtensionSlot>& slot);
    void _snapWidths();
    // The container's only drawing, a transparent rectangle over its size.
    // Drawn again only for a new size: a redraw of the same rectangle on
    // every easing tick would still mark the container changed.
    void _drawHitArea();
    // What the container draws goes with the positioning.
    void _draw() override {}
    // Ends a drag of one of this container's slots (it is being released).
    void _endOwnDrag();
    // Ends whatever drag is under way: the slot is released and so is a
    // floating container left empty. For the end of the toolbar.
    static void _releaseDrag();

    std::shared_ptr<rt::Sprite> _slotLayer;
    // The lines between the slots, one small child each, so that a width
    // easing only moves them: lines in the container's own drawing would
    // make the stage keep the container and its slots as one bitmap and
    // draw it anew on every tick.
    std::shared_ptr<rt::Sprite> _separatorLayer;
    double _separatorsHeight = -1;
    void _placeSeparator(int index, double x);
    std::vector<std::shared_ptr<ExtensionSlot>> _slots;
    std::shared_ptr<rt::Timer> _timer;
    bool _multiOpenable = false;
    std::shared_ptr<MenuSlot> _menuExt;
    double _acceleration;
    double _leftBound = 0;
    double _rightBound = 0;
    rt::Rect _extensionsArea;
    // The size the hit area was last drawn at.
    double _hitAreaWidth = -1;
    double _hitAreaHeight = -1;

private:
    void handlerIconDrag(const std::shared_ptr<ExtensionSlot>& slot);
    void handlerWidthTick(rt::Event& event);
    void handlerSlideMove(rt::Event& event);
    void handlerSlideRelease(rt::Event& event);
    void handlerMoveOver(rt::Event& event);
    static void handlerFloatRelease(rt::Event& event);

    void _listenSlot(const std::shared_ptr<ExtensionSlot>& slot);
    void _forgetSlot(const std::shared_ptr<ExtensionSlot>& slot);
    bool _pointerInside() const;
    void _computeBounds();
    void _swapWithNext(int index);
    void _swapWithPrevious(int index);
    void _stopSlideListeners();
    void _dragOut(const std::shared_ptr<ExtensionSlot>& slot);
    void _takeFloatingSlot(const std::shared_ptr<ExtensionSlot>& slot);
    void _watchMovesOver(bool on);
    static void _stopWatchingMovesOver();

    bool _slideListening = false;
    bool _watchingOver = false;
};
