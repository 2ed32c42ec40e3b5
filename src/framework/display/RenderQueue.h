#pragma once

#include "runtime/core/EventDispatcher.h"

#include <cstdint>
#include <map>
#include <memory>

class UControl;

// How the render pass reaches the controls: every control enrols when it
// starts listening for the pass, in that order, and a marked control waits
// here until a pass reaches it. The pass walks the marked controls in the
// order of enrolment; one marked during the pass renders in it when the
// pass has not reached it yet, else at the next. A pass so costs what the
// marked controls cost, however many controls exist. Held by the controls
// themselves: the queue lives as long as some control does.
class RenderQueue : public rt::EventDispatcher {
public:
    using Ticket = std::uint64_t;

    // The queue the living controls share, made when there is none.
    static std::shared_ptr<RenderQueue> shared();

    Ticket enrol();
    void mark(Ticket ticket, UControl& control);
    void unmark(Ticket ticket) { _marked.erase(ticket); }

private:
    RenderQueue() = default;
    void handlerRender(rt::Event& event);

    struct Entry {
        UControl* control;
        std::weak_ptr<rt::EventDispatcher> alive;
    };
    std::map<Ticket, Entry> _marked;
    Ticket _next = 1;
};
