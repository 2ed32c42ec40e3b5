#pragma once

namespace rt {

class Stage;

// Keyboard focus order: Tab moves the stage focus among the visible,
// tab-enabled interactive objects on the stage in tabIndex order (ties and
// objects without an index in tree order).
class FocusManager {
public:
    // Moves the focus to the next (backwards: previous) object, wrapping
    // around; does nothing when there is none.
    static void next(Stage& stage, bool backwards = false);
};

} // namespace rt
