#pragma once

#include "runtime/core/Geometry.h"

#include <QTransform>

namespace rt {

// The one way a Matrix becomes Qt's: both map x' = a*x + c*y + tx,
// y' = b*x + d*y + ty, so the fields line up one for one.
inline QTransform toQTransform(const Matrix& m) { return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty); }

} // namespace rt
