#pragma once

#include "runtime/core/Geometry.h"

// A new rectangle whose x, y, width and height are rounded to `decimals`
// places (0 to 9), halves toward positive infinity (-2.5 gives -2).
rt::Rect roundRectangle(const rt::Rect& rectangle, unsigned decimals = 0);
