/*
 * Keeps one ordered map of waiting controls, shared through a weak reference, and empties it in
 * ticket order when the render event arrives.
 */
#include "framework/display/RenderQueue.h"

#include "framework/display/UControl.h"
#include "runtime/display/DisplayObject.h"

std::shared_ptr<RenderQueue> RenderQueue::shared() {
    // Only a weak reference here: nothing static keeps the queue.
    static std::weak_ptr<RenderQueue> current;
    if (auto queue = current.lock()) return queue;
    std::shared_ptr<RenderQueue> queue(new RenderQueue());
    queue->addEventListener(rt::DisplayEvents::RENDER, rt::ListenerId{queue.get(), "render"},
                            [raw = queue.get()](rt::Event& e) { raw->handlerRender(e); });
    current = queue;
    return queue;
}

RenderQueue::Ticket RenderQueue::enrol() { return _next++; }

void RenderQueue::mark(Ticket ticket, UControl& control) {
    // Marking a ticket again replaces its entry, so a control waits here at most once.
    _marked.insert_or_assign(ticket, Entry{&control, control.weak_from_this()});
}

void RenderQueue::handlerRender(rt::Event&) {
    // Kept alive through the pass: its last control may go meanwhile.
    auto self = weak_from_this().lock();
    Ticket reached = 0;
    // The map is searched afresh each round because a render may add or erase entries. While
    // ticket 2 renders, a new mark for 3 is reached in this pass, one for 1 is not.
    for (;;) {
        auto next = _marked.upper_bound(reached);
        if (next == _marked.end()) break;
        reached = next->first;
        auto keep = next->second.alive.lock();
        UControl* control = next->second.control;
        _marked.erase(next);
        if (keep) control->_renderMarked();
    }
}
