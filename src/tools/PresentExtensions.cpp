/*
 * Widens the base container's close-all and teardown from its own slots to the floating containers
 * and to a slot being dragged.
 */
#include "tools/PresentExtensions.h"

#include "framework/extensions/IExtension.h"
#include "tools/FloatContainer.h"
#include "tools/MenuSlot.h"

PresentExtensions::PresentExtensions() = default;

PresentExtensions::~PresentExtensions() = default;

void PresentExtensions::setSize(double width, double height) {
    if (width == _w && height == _h) return;
    ExtensionsContainer::setSize(width, height);
}

void PresentExtensions::closeAllExtensions() {
    if (finalized()) return;
    ExtensionsContainer::closeAllExtensions();
    // The qualified call runs the base version on each container, whatever it overrides; this one
    // was closed above.
    for (const auto& container : containers())
        if (container.get() != this) container->ExtensionsContainer::closeAllExtensions();
    // A slot on its way between containers is in none of them.
    if (!dragFloating()) return;
    auto slot = draggedSlot();
    if (auto menuSlot = std::dynamic_pointer_cast<MenuSlot>(slot)) menuSlot->close();
    if (auto ext = slot->extension()) ext->close();
}

void PresentExtensions::_destoryUI() {
    // The drag ends before the floating containers are released, and the base teardown comes last.
    _releaseDrag();
    FloatContainer::releaseAll();
    ExtensionsContainer::_destoryUI();
}
