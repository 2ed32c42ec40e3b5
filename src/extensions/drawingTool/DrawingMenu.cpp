/*
 * Adds nothing to the base menu beyond its own type.
 */
#include "extensions/drawingTool/DrawingMenu.h"

DrawingMenu::DrawingMenu() = default;

DrawingMenu::~DrawingMenu() = default;
