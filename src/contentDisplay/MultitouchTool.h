#pragma once

#include "contentDisplay/LayerTool.h"
#include "runtime/core/Geometry.h"

#include <memory>

class ContentContainer;
class MultitouchControl;

// The zoom tool "zoom", below the window's content: its hit area is the
// window's viewport, where a first finger starts a pan. It holds the
// window's zoom limits (the fit zoom up to 1), its preset zoom and its
// restore point, and has its gesture engine scale and move the content
// container about the window's centre, eased. It sends on the engine's
// ContentWindowEvent "changePosition" and plain "complete", turns its swipes
// into the commands "flipToLeft" and "flipToRight" and its closing gesture
// into the stage's FlowEvent "goto" with the step "bookshelf".
class MultitouchTool : public LayerTool {
public:
    static constexpr const char* COMPLETE = "complete";

    MultitouchTool(std::shared_ptr<ContentContainer> target, std::weak_ptr<ToolManager> manager);

    bool autoEnable() const override { return true; }
    // Off stops the eased move first; the engine follows.
    void setEnabled(bool on) override;

    // The engine's scale (the bitmap's while fingers are down).
    double zoom() const;
    // Scales at once about the window's centre, then eases into the clamps.
    void setZoom(double zoom);
    double currentZoom() const { return zoom(); }
    double presetZoom() const { return _presetZoom; }
    void setPresetZoom(double zoom) { _presetZoom = zoom; }
    double minZoom() const;
    // Restores when the content is already at the new minimum; the preset
    // zoom is raised to at least it.
    void setMinZoom(double zoom);
    double maxZoom() const;
    void setMaxZoom(double zoom);
    // The scale differs from the minimum zoom.
    bool isPresetZoom() const;
    // On: the preset zoom; off: restore.
    void setIsPresetZoom(bool on);
    // The scale at which the content's full view fits the tool less its
    // border, to 4 decimals; 1 when that is not a positive finite number.
    double fitSizeZoom() const;
    void stopMoveing();
    // The point of the content, at scale 1, that a restore puts on the
    // window's centre (times the scale); restores at once when the scale is
    // the minimum zoom.
    void setRestorePoint(double x, double y);
    rt::Point restorePoint() const { return _restorePoint; }
    // The minimum zoom at once, then eased to the restore point.
    void restore();
    // Scales so that the rectangle of the content fills the window in the
    // direction that limits the scale. Clamped, its top-left corner goes to
    // the window's top-left within the engine's clamps; unclamped, it is
    // centred. A rectangle that is empty or not finite changes nothing.
    void zoomByRectangle(const rt::Rect& rect, bool clamp = false);
    // Sizes the tool and the engine's viewport.
    void setSize(double width, double height) override;

    const std::shared_ptr<MultitouchControl>& control() const { return _control; }

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _destoryUI() override;

private:
    void handlerFlip(rt::Event& event);
    void handlerClose(rt::Event& event);

    std::shared_ptr<MultitouchControl> _control;
    double _presetZoom = 1;
    rt::Point _restorePoint;
};
