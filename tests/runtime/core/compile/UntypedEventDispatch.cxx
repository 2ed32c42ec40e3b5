// Compiled by ctest alone (see CompileChecks.cmake): CHECK 0 must compile,
// every other CHECK must be refused for its event class.
#include "runtime/core/EventDispatcher.h"

#include <memory>

namespace {

class Typed : public rt::EventOf<Typed> {
public:
    Typed() : EventOf("typed") {}
};

// Derives from Event but clones as a plain Event: its listeners would never hear it.
class Untyped : public rt::Event {
public:
    Untyped() : Event("untyped") {}
    int payload = 0;
};

// Derives from a typed event without its own EventOf.
class SubOfTyped : public Typed {
public:
    int more = 0;
};

} // namespace

void dispatch(rt::EventDispatcher& d) {
#if CHECK == 0
    d.dispatchEvent(Typed());
    d.dispatchEvent(std::make_shared<Typed>());
    d.dispatchEvent(rt::Event("plain"));
    std::shared_ptr<rt::Event> any = std::make_shared<Typed>();
    d.dispatchEvent(any);
#elif CHECK == 1
    d.dispatchEvent(Untyped());
#elif CHECK == 2
    d.dispatchEvent(std::make_shared<Untyped>());
#elif CHECK == 3
    d.dispatchEvent(SubOfTyped());
#endif
}
