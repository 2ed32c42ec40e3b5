/*
 * Answers for the sprite's own drawing through its Graphics, without consulting the children; a
 * drawing that has no bounds yields a default Rect.
 */
#include "runtime/display/Sprite.h"

namespace rt {

Sprite::Sprite() : graphics_(this) {}

Rect Sprite::contentBounds(bool withStrokes) const { return graphics_.bounds(withStrokes).value_or(Rect{}); }

Rect Sprite::drawnBounds() const { return graphics_.drawnBounds().value_or(Rect{}); }

bool Sprite::hitTestContent(Point local, bool shapeFlag) const { return graphics_.hits(local, shapeFlag); }

void Sprite::paintContent(QPainter& painter) const { graphics_.paint(painter); }

} // namespace rt
