#pragma once

namespace rt {

// Keys held with a pointer, touch or key event.
struct Modifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool operator==(const Modifiers&) const = default;
};

} // namespace rt
