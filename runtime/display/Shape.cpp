/*
 * Hands bounds, hit tests and painting to the Graphics the shape owns; a drawing that has no
 * bounds yields a default Rect.
 */
#include "runtime/display/Shape.h"

namespace rt {

Shape::Shape() : graphics_(this) {}

Rect Shape::contentBounds(bool withStrokes) const { return graphics_.bounds(withStrokes).value_or(Rect{}); }

Rect Shape::drawnBounds() const { return graphics_.drawnBounds().value_or(Rect{}); }

bool Shape::hitTestContent(Point local, bool shapeFlag) const { return graphics_.hits(local, shapeFlag); }

void Shape::paintContent(QPainter& painter) const { graphics_.paint(painter); }

} // namespace rt
