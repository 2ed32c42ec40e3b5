#pragma once

#include "contentDisplay/LayerTool.h"
#include "runtime/core/Geometry.h"

#include <memory>

class ContentContainer;

// The zoom tool "zoom", below the window's content: it holds the window's
// zoom limits (the fit zoom up to 1), its preset zoom and its restore point,
// and scales and moves the content container about the window's centre.
// Announces ContentWindowEvent "changePosition" and the plain "complete"
// when it has moved the content. Moves are immediate: the content goes to
// its place at once.
class MultitouchTool : public LayerTool {
public:
    static constexpr const char* COMPLETE = "complete";

    MultitouchTool(std::shared_ptr<ContentContainer> target, std::weak_ptr<ToolManager> manager);

    bool autoEnable() const override { return true; }
    void setEnabled(bool on) override;

    // The content's scale.
    double zoom() const;
    // Scales about the window's centre.
    void setZoom(double zoom);
    double currentZoom() const { return zoom(); }
    double presetZoom() const { return _presetZoom; }
    void setPresetZoom(double zoom) { _presetZoom = zoom; }
    double minZoom() const { return _minZoom; }
    // Restores when the content is already at the new minimum; the preset
    // zoom is raised to at least it.
    void setMinZoom(double zoom);
    double maxZoom() const { return _maxZoom; }
    void setMaxZoom(double zoom) { _maxZoom = zoom; }
    bool isPresetZoom() const;
    void setIsPresetZoom(bool on);
    // The scale at which the content's full view fits the tool less its
    // border, to 4 decimals; 1 when that is not a positive finite number.
    double fitSizeZoom() const;
    void stopMoveing() {}
    // The point of the content, at scale 1, that a restore puts on the
    // window's centre (times the scale).
    void setRestorePoint(double x, double y);
    rt::Point restorePoint() const { return _restorePoint; }
    // Back to the minimum zoom at the restore point.
    void restore();
    // Scales so that the rectangle of the content fills the window in the
    // direction that limits the scale, and centres it.
    void zoomByRectangle(const rt::Rect& rect, bool clamp = false);

private:
    void moveTo(double x, double y);
    std::shared_ptr<ContentContainer> content() const;

    double _presetZoom = 1;
    double _minZoom = 1;
    double _maxZoom = 1;
    rt::Point _restorePoint;
};
