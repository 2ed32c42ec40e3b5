#pragma once

#include "framework/display/UIObject.h"
#include "framework/theme/XMLFill.h"
#include "framework/theme/XMLGradient.h"

#include <memory>
#include <vector>

class DistributedCrumb;

namespace rt {
class Event;
class Sprite;
} // namespace rt

// The toolbar's frame: its crumbs side by side below a handle strip with a
// grip in its middle. A long press on a crumb's handle lifts the crumbs
// apart (each shows its own handle, "splitPanels" goes out on the stage)
// and the pressed crumb follows the pointer sideways while its neighbours
// slide out of its way; the release drops it into its new place, which it
// keeps for the life of the panel. finalize ends a drag under way and
// releases every crumb, not their panels.
class DistributedPanel : public UIObject {
public:
    static constexpr double HANDLE_HEIGHT = 15;
    // Before, between and after the crumbs.
    static constexpr double PANEL_SPAN = 2;
    static constexpr double GRIP_WIDTH = 24;
    static constexpr double GRIP_HEIGHT = 7;

    DistributedPanel();
    ~DistributedPanel() override;

    // Wraps the panel in a new crumb, added at the end (on top), and marks
    // the panel for the render pass.
    std::shared_ptr<DistributedCrumb> addCrumb(const std::shared_ptr<UIObject>& content, double defaultWidth = 0);
    // Takes the crumb off the panel without releasing it; nothing out of range.
    void removeCrumbAt(int index);
    std::shared_ptr<DistributedCrumb> getCrumbAt(int index) const;
    int crumbsCount() const { return static_cast<int>(_crumbs.size()); }
    // The crumb following the pointer, or none.
    std::shared_ptr<DistributedCrumb> draggedCrumb() const { return _draggedCrumb; }
    // Lifted apart, from a long press to the next release.
    bool split() const { return _split; }
    const std::shared_ptr<rt::Sprite>& grip() const { return _grip; }

    // Sizes the crumbs (fixed ones first, the rest share what is left),
    // then itself.
    void setSize(double width, double height) override;
    void finalize() override;

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _afterConfig() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override;
    void _updateGraphics() override;

private:
    void handlerLongPress(const std::shared_ptr<DistributedCrumb>& crumb);
    void handlerRelease(const std::shared_ptr<DistributedCrumb>& crumb);
    void handlerPointerMove(rt::Event& event);
    void handlerGripClick(rt::Event& event);
    void _listenCrumb(const std::shared_ptr<DistributedCrumb>& crumb);
    void _forgetCrumb(const std::shared_ptr<DistributedCrumb>& crumb);
    void _sizeCrumbs(double width, double height);
    void _computeBounds();
    // The crumbs at left and left + 1 trade places; the one not dragged
    // slides to its new place.
    void _swapAdjacent(int left);
    void _stopDragging();
    void _drawHandle();
    void _drawGrip();
    void _readStyles();
    int _indexOf(const std::shared_ptr<DistributedCrumb>& crumb) const;

    std::shared_ptr<rt::Sprite> _crumbLayer;
    std::shared_ptr<rt::Sprite> _grip;
    std::vector<std::shared_ptr<DistributedCrumb>> _crumbs;
    // The pointer's moves are heard while a crumb is dragged.
    std::shared_ptr<DistributedCrumb> _draggedCrumb;
    double _leftBound = 0;
    double _rightBound = 0;
    bool _split = false;
    XMLFill _background;
    XMLGradient _handleGradient;
};
