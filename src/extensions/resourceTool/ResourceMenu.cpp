/*
 * Adds nothing to the base menu beyond its own type.
 */
#include "extensions/resourceTool/ResourceMenu.h"

ResourceMenu::ResourceMenu() = default;

ResourceMenu::~ResourceMenu() = default;
