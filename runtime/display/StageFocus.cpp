// Stage::setFocus lives apart from the rest of the stage: the keyboard focus
// belongs with text editing.
#include "runtime/display/FocusEvent.h"
#include "runtime/display/InteractiveObject.h"
#include "runtime/display/Stage.h"

namespace rt {

void Stage::setFocus(const std::shared_ptr<InteractiveObject>& f) {
    const auto old = focus_.lock();
    if (old == f) return;
    // Listeners of focusOut already see the new holder as the stage focus.
    focus_ = f;
    if (old) {
        auto e = std::make_shared<FocusEvent>(FocusEvent::FOCUS_OUT);
        e->relatedObject = f;
        old->dispatchEvent(e);
    }
    // A focusOut listener may have moved the focus elsewhere.
    if (f && focus_.lock() == f) {
        auto e = std::make_shared<FocusEvent>(FocusEvent::FOCUS_IN);
        e->relatedObject = old;
        f->dispatchEvent(e);
    }
}

} // namespace rt
