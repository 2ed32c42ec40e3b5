#include "forms/FormsManager.h"

#include "app/ground.h"
#include "framework/forms/IBubbleForm.h"
#include "runtime/display/DisplayObjectContainer.h"

bool FormsManager::registerForm(const std::shared_ptr<IForm>&) { return false; }

void FormsManager::showBubble(const std::shared_ptr<IBubbleForm>& bubble, double x, double y) {
    if (!bubble) return;
    bubble->setX(x);
    bubble->setY(y);
    bubble->render();
    ground::addDialogChild(bubble->displayObject());
}

void FormsManager::hideBubble(const std::shared_ptr<IBubbleForm>& bubble) {
    if (!bubble) return;
    auto object = bubble->displayObject();
    // Only a bubble standing on the layer itself; one shown inside another
    // bubble is that bubble's to take away.
    const auto* holder = object->parent();
    if (!holder || holder->name() != ground::DIALOG_LAYER || !ground::containsDialog(object)) return;
    ground::removeDialogChild(object);
}
