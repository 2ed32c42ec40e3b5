#pragma once

#include "runtime/core/Geometry.h"

#include <QRect>
#include <QTransform>

#include <optional>

namespace rt {

class DisplayObject;

// Where drawing puts pixels, in device pixels: the area repainting takes for
// an object, and the place of the bitmap of an object drawn as one. The
// renderer draws by the same numbers, so nothing it draws falls outside the
// area taken for it.
class PaintArea {
public:
    // Where an object drawn as a bitmap of its own puts that bitmap.
    struct Layer {
        QTransform world; // the object's transform with its translation rounded
        QRect full;       // the whole bitmap
        QRect region;     // the part kept: what can reach the device
        bool cached;      // the kept bitmap is good for it
        Matrix maskPlace; // the mask against the object (identity: none)
    };

    // Drawn through a bitmap of its own on the stage: asked for
    // (cacheAsBitmap), needed for what it does (filters, a mask), or because
    // Qt would draw its own content differently in every part of the target
    // painted (gradients, lines, bitmaps scaled, turned or off whole pixels,
    // text fields: their fetchers and edge walkers step from where the
    // painted part starts). world: the object's transform to the stage.
    static bool drawsAsLayer(const DisplayObject& o, const QTransform& world);
    // Asked for or needed: such objects keep a bitmap inside another's too.
    // A mask that is one upright rectangle needs one only to keep the
    // content (see clipRect, keepsContent).
    static bool keepsLayer(const DisplayObject& o, const QTransform& world);
    // The device pixels o's mask lets through at `world` when the mask is
    // one upright rectangle and nothing else asks for a bitmap of o (no
    // filters, no cacheAsBitmap): o is then drawn straight, under that
    // clip, and so is a scrolled or resized body, at no cost of a bitmap.
    static std::optional<QRect> clipRect(const DisplayObject& o, const QTransform& world);
    // Whether such an object keeps its content whole as a bitmap, copied
    // under the clip at every paint: content that fits a few screens and of
    // which the clip hides a third at least, as of a scrolled body. A clip
    // that only trims its content's edges draws it straight instead.
    static bool keepsContent(const DisplayObject& o, const QTransform& world);
    // Whether content of that extent may be kept as one bitmap: a few
    // screens at most.
    static bool fitsKept(const QRect& content);
    // Nothing when the subtree draws nothing. With useCache off the kept
    // bitmap is neither asked nor counted as good.
    static std::optional<Layer> layer(const DisplayObject& o, const QTransform& exactWorld, const QRect& device,
                                      bool useCache);

    // The pixels of o's subtree drawn at `world` (own placement included,
    // ancestors' masks and filters not): drawing, children, filters' spread
    // and antialiasing, within o's own mask and the device. Recorded on
    // every object on the way when `record`; an object whose record still
    // holds is not looked into again.
    static QRect of(const DisplayObject& o, const QTransform& world, const QRect& device, bool record);
    // o's pixels where it stands on its stage now (nothing when it is not
    // drawn), recorded; its ancestors' records grow to hold them.
    static QRect onStage(const DisplayObject& o, const QRect& device);
    // Everything o's subtree draws at `world`, its own mask left out and
    // nothing cut at a device's edge. Kept for the next call at a whole-pixel
    // translation unless useCache is off.
    static QRect unmasked(const DisplayObject& o, const QTransform& world, bool useCache = true);
    // Pixels o's subtree can draw at `world` within a bitmap (as `of`, but
    // nothing cut at a device's edge), kept per object and good while its
    // content version stays: at a new translation it may be a pixel wider
    // on each side than the drawing, never narrower.
    static QRect bounds(const DisplayObject& o, const QTransform& world);
    // Whether o's record is for its current content at `world`.
    static bool recordHolds(const DisplayObject& o, const QTransform& world, const QRect& device);

    // The object whose pixels a change of o changes: o itself, the
    // outermost bitmap-drawn object around it (it is drawn again whole), or
    // for a mask and what lies in one the object it clips. Nothing when
    // masks clip each other in a ring.
    static const DisplayObject* shownBy(const DisplayObject& o);

private:
    // Solid fills, bitmaps copied onto whole pixels, nothing at all: the
    // same in any part painted.
    static bool paintsAlikeInParts(const DisplayObject& o, const QTransform& world);
    // stageFrame: on the stage itself (see drawsAsLayer); otherwise within
    // an object's own bitmap, where nothing is cut at a device's edge.
    static QRect extent(const DisplayObject& o, const QTransform& world, const QRect& device, bool stageFrame,
                        bool record);
    // The same, for o drawn straight rather than as a bitmap of its own.
    static QRect plainExtent(const DisplayObject& o, const QTransform& world, const QRect& device, bool stageFrame,
                             bool record, bool clipToMask = true);
    // What o's own drawing and its children's bounds reach at `world`,
    // before o's own mask.
    static QRect reachOf(const DisplayObject& o, const QTransform& world);
    // What a kept content bitmap may hold: four stages of 1024x768.
    static constexpr double MOST_CONTENT_PIXELS = 4.0 * 1024 * 768;
    // area (pixels o's subtree draws at `world`) within o's own mask.
    static QRect withinMask(const DisplayObject& o, const QTransform& world, const QRect& area);
};

} // namespace rt
