/*
 * Builds events and clears what a dispatch wrote into them, since clone() also copies the flags of
 * a finished dispatch.
 */
#include "runtime/core/Event.h"

namespace rt {

Event::Event(std::string type, bool bubbles, bool cancelable)
    : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

void Event::resetDispatchState() {
    target_ = currentTarget_ = nullptr;
    phase_ = EventPhase::None;
    defaultPrevented_ = stopped_ = stoppedImmediate_ = dispatched_ = false;
}

} // namespace rt
