#pragma once

#include "runtime/core/Geometry.h"

#include <memory>

namespace rt {

class DisplayObject;
class InteractiveObject;
class Stage;

// Finds what lies under a stage point. Invisible objects and objects used as
// masks are never hit, a mask clips the hits of what it masks, alpha plays no
// part.
class HitTester {
public:
    // The interactive object that takes pointer input at p: a hit on a shape
    // or bitmap counts for its parent; an object with mouse input off lets
    // hits on its own drawing fall through, while its interactive children
    // still take theirs; with mouse children off the container takes every
    // hit in its subtree. The stage when nothing else does.
    static std::shared_ptr<InteractiveObject> targetAt(Stage& stage, Point p);

    // The deepest visible object of any kind whose drawing is at p, leaving
    // out `exclude` and its children; nullptr over bare stage.
    static std::shared_ptr<DisplayObject> topmostAt(Stage& stage, Point p, const DisplayObject* exclude);

    // Whether any visible drawing of the subtree is at p (stage coordinates).
    static bool drawingAt(const DisplayObject& object, Point p);
};

} // namespace rt
