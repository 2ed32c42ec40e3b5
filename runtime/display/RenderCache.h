#pragma once

#include "runtime/core/Geometry.h"

#include <QImage>
#include <QRect>
#include <QTransform>

#include <cstdint>

namespace rt {

// What the renderer keeps of one object between paints.
struct RenderCache {
    // A transform but for its translation: the figures below hold across
    // moves and are kept relative to a whole-pixel translation.
    struct Linear {
        double m11 = 0, m12 = 0, m21 = 0, m22 = 0;
        static Linear of(const QTransform& t) { return {t.m11(), t.m12(), t.m21(), t.m22()}; }
        bool operator==(const Linear&) const = default;
    };

    // The object's subtree drawn into a bitmap (cacheAsBitmap, a mask, a turn),
    // filters applied (filters). It stays good while the content version
    // and the transform but for whole-pixel moves stay the same: such
    // objects sit on whole device pixels, so a move only moves the bitmap.
    struct Layer {
        std::uint64_t version = 0;
        Linear linear;
        Matrix maskPlace; // the mask against the object, for what it lets through
        QRect full;   // the whole layer, relative to the whole-pixel translation
        QRect region; // the part drawn (what can reach the target), same origin
        QImage image;
        // A masked object's subtree before its mask, whole: a body scrolled
        // under its mask only moves against it, so the mask is applied
        // again and nothing inside is drawn again. Same keys as above.
        std::uint64_t contentVersion = 0;
        Linear contentLinear;
        QRect contentFull; // relative to the whole-pixel translation
        QImage content;
    } layer;

    // The whole layer's place (Layer::full) apart from its bitmap, same keys
    // and origin: a layer wholly outside its target makes no bitmap, yet
    // its place is asked for at every walk of what holds it.
    struct Extent {
        bool known = false;
        std::uint64_t version = 0;
        Linear linear;
        Matrix maskPlace;
        QRect full;
    } extent;

    // Where the subtree draws before its own mask clips it (PaintArea::
    // unmasked) at a whole-pixel translation, relative to it: a body moved
    // or clipped anew under its mask draws where it did.
    struct Unmasked {
        bool known = false;
        std::uint64_t version = 0; // the unmasked version
        Linear linear;
        QRect area;
    } unmasked;

    // Everything the subtree draws (its own mask, filters and strokes
    // included, nothing cut at a device's edge) for the content version, the
    // transform but for its translation and the mask's place, relative to
    // the translation rounded down: a walk into a bitmap skips children
    // wholly outside it.
    struct Bounds {
        bool known = false;
        std::uint64_t version = 0;
        Linear linear;
        Matrix maskPlace;
        QPointF exactAt; // the translation's fraction it was taken at
        QRect area;
    } bounds;

    // What the children of an object under a clip rectangle can reach, for
    // its unmasked version and the transform but for its translation,
    // relative to the translation rounded down: whether its content is kept
    // as a bitmap goes by it (PaintArea::keepsContent).
    struct Reach {
        bool known = false;
        std::uint64_t version = 0;
        Linear linear;
        QRect area;
    } reach;

    // The stage pixels the subtree covered when its stage last settled what
    // changed, and the state that was for: the content version, the
    // transform to the stage and the stage's size.
    struct Shown {
        bool known = false;
        std::uint64_t version = 0;
        QTransform world;
        QRect device;
        QRect area;
    } shown;

    // The stage (by serial) whose change list holds the object.
    std::uint64_t queuedOn = 0;
};

} // namespace rt
