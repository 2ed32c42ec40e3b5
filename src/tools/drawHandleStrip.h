#pragma once

namespace rt { class Graphics; }

// The grip strip of the toolbar's movable parts: a rectangle with upper
// corners rounded at radius 10, a gradient from white at its top to
// 0xBBBBBB 25 px down (at that alpha), and a 1 px black line at alpha 0.3
// along its bottom edge.
void drawHandleStrip(rt::Graphics& graphics, double x, double y, double width, double height, double alpha = 1);
