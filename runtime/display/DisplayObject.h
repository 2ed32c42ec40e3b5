#pragma once

#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QPainter;

namespace rt {

class DisplayObjectContainer;
class Stage;
class Filter;
struct RenderCache;

struct DisplayEvents {
    static constexpr const char* ADDED = "added";                       // bubbles
    static constexpr const char* REMOVED = "removed";                   // bubbles
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* EXIT_FRAME = "exitFrame";
    static constexpr const char* FRAME_CONSTRUCTED = "frameConstructed";
    static constexpr const char* RENDER = "render";
    static constexpr const char* RESIZE = "resize";
};

// A node of the display tree. Always owned by std::shared_ptr (make one with
// std::make_shared); parents own their children, everything else holds
// shared or weak pointers.
class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    std::shared_ptr<DisplayObject> self() { return std::static_pointer_cast<DisplayObject>(shared_from_this()); }

    // --- Transform and appearance ---
    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v);
    void setScaleY(double v);
    double rotation() const { return rotation_; } // degrees
    void setRotation(double degrees);
    double alpha() const { return alpha_; }
    void setAlpha(double v);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // Bounds in the parent's space. Setting them scales the object; text
    // fields set their box and controls override both.
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    DisplayObjectContainer* parent() const { return parent_; }
    Stage* stage() const { return stage_; }
    DisplayObject* root() const;

    // A mask clips drawing and hit tests; a mask object itself is never drawn
    // nor hit.
    const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> m);
    bool isMask() const { return maskedBy_ != nullptr; }
    // The object this one clips, while it is a mask.
    const DisplayObject* maskedObject() const { return maskedBy_; }
    // Ends of mask links (a masked object, or a mask in use) in this subtree
    // whose other end lies outside it: a move of a subtree without any
    // leaves every mask clipping where it did.
    int maskLinksOut() const { return maskLinksOut_; }

    // Empty entries are skipped when drawing.
    const std::vector<std::shared_ptr<Filter>>& filters() const { return filters_; }
    void setFilters(std::vector<std::shared_ptr<Filter>> f);

    // Draws the subtree once into a bitmap of device pixels and shows that
    // while nothing in it changes; the object then sits on whole pixels, so
    // a move only moves the bitmap. Filters, a mask or a turn (rotation)
    // make an object cached too.
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool v);

    // --- Geometry ---
    Matrix matrix() const;            // local to parent
    void setMatrix(const Matrix& m);  // decomposes into x, y, scale, rotation
    Matrix concatenatedMatrix() const; // local to stage (or to the top of the tree)
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;
    // Bounds of this object and its children in targetSpace (nullptr: own space).
    Rect getBounds(const DisplayObject* targetSpace) const;
    // Like getBounds but without line thickness.
    Rect getRect(const DisplayObject* targetSpace) const;
    // Own drawing only, local space (no children).
    virtual Rect contentBounds(bool withStrokes = true) const;
    // Where the own drawing may put pixels, local space: the bounds with
    // lines' joints and caps at their widest. Repainting goes by it.
    virtual Rect drawnBounds() const { return contentBounds(true); }

    // Stage coordinates. Without shapeFlag: within the bounds. With it: on the
    // drawing itself (alpha-0 fills still hit). Masks clip both.
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;
    // Own content only, point in local space.
    virtual bool hitTestContent(Point local, bool shapeFlag) const;

    // The pointer's last position in this object's coordinates.
    double mouseX() const;
    double mouseY() const;

    // --- Dragging (runs through the stage's input) ---
    void startDrag(bool lockCenter = false, std::optional<Rect> bounds = std::nullopt);
    void stopDrag();
    // The topmost visible object under the pointer, leaving out this object
    // and its children; valid while and after a drag.
    std::shared_ptr<DisplayObject> dropTarget() const;

    // Objects that take input (containers, text fields, loaders, buttons).
    virtual bool isInteractive() const { return false; }

    // --- Drawing (the renderer calls these) ---
    // Draws this object's own content in local coordinates.
    virtual void paintContent(QPainter& painter) const;
    // This object's own drawing changed: its stage repaints where it was
    // and where it is now.
    void changed();
    // Bumped by every change to this object's drawing or its subtree's; the
    // renderer keys its kept bitmaps and records on it.
    std::uint64_t contentVersion() const { return contentVersion_; }
    // The same, blind to moves of the object against its own mask and to
    // changes of that mask: what the subtree draws before the mask clips it.
    std::uint64_t unmaskedVersion() const { return contentVersion_ - maskMoves_; }
    // The renderer's bookkeeping for this object.
    RenderCache& renderCache() const;

    // Events bubble and capture through the parent chain.
    EventDispatcher* eventParent() const override;

protected:
    friend class DisplayObjectContainer;
    friend class Stage;
    // Called by the parent when it or an ancestor joins or leaves a stage.
    virtual void setStage(Stage* s);
    void setParentInternal(DisplayObjectContainer* p) { parent_ = p; }
    // Position, scale, rotation, alpha, visibility or place in the tree
    // changed: the parent's picture changes (and the stage repaints where
    // the object was and is), but the object's own kept bitmap stays good.
    void placementChanged();
    // Counts a change of the subtree's picture here and up the tree, and in
    // the objects clipped by masks on the way.
    void versionUp();
    // The subtree moved against the rest of its tree: masks that link the
    // two now clip elsewhere.
    void masksAcrossChanged();
    // Its mask moved against it or drew anew: a change of what shows, not of
    // what it draws.
    void maskMoved();
    // Forgets the stage in this subtree without events (a parent is dying).
    void clearStageSilently();

    // A mask link, masked object first.
    using MaskLink = std::pair<DisplayObject*, DisplayObject*>;
    // The links with one end in this subtree and the other outside it.
    std::vector<MaskLink> maskLinksLeaving();
    // Whether o is this object or lies in its subtree.
    bool holds(const DisplayObject* o) const;
    // Counts a link in (delta 1) or out (-1) of maskLinksOut along the
    // chains of both ends, up to the first object holding both.
    static void countMaskLink(const MaskLink& link, int delta);

private:
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool cacheAsBitmap_ = false;
    std::string name_;
    DisplayObjectContainer* parent_ = nullptr;
    Stage* stage_ = nullptr;
    std::shared_ptr<DisplayObject> mask_;
    DisplayObject* maskedBy_ = nullptr;
    std::vector<std::shared_ptr<Filter>> filters_;
    std::uint64_t contentVersion_ = 0;
    std::uint64_t maskMoves_ = 0;
    int maskLinksOut_ = 0;
    mutable std::shared_ptr<RenderCache> renderCache_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

} // namespace rt
