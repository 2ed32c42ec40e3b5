/*
 * Arms three ways out once the second frame arrives, and the first one to fire disarms the others
 * through the inherited _end.
 */
#include "app/EndingMovie.h"

#include "app/globalEventDispatcher.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/input/MouseEvent.h"

namespace {

const char* const WAIT_TYPES[] = {rt::MouseEvent::MOUSE_DOWN, rt::KeyboardEvent::KEY_DOWN};

} // namespace

EndingMovie::~EndingMovie() { _stopWaiting(); }

void EndingMovie::_onSecondFrame() {
    _waiting = true;
    auto self = std::static_pointer_cast<EndingMovie>(shared_from_this());
    for (const char* type : WAIT_TYPES) globalEventDispatcher::addWeakEventListener(type, self, &EndingMovie::handlerAnything);
    std::weak_ptr<EndingMovie> weak = self;
    // The timer holds only a weak reference, so a pending timeout does not keep the movie alive.
    _timer = rt::Scheduler::instance().setTimeout(WAIT_MS, [weak] {
        if (auto movie = weak.lock()) {
            // This timer is spent; zeroing its id first keeps _stopWaiting from clearing it again.
            movie->_timer = 0;
            movie->_end();
        }
    });
}

void EndingMovie::handlerAnything(rt::Event&) { _end(); }

void EndingMovie::_stopWaiting() {
    // _end, finalize and the destructor all come here, so repeated calls must do nothing.
    if (!_waiting) return;
    _waiting = false;
    for (const char* type : WAIT_TYPES) globalEventDispatcher::removeEventListener(type, this, &EndingMovie::handlerAnything);
    if (_timer) rt::Scheduler::instance().clearTimeout(_timer);
    _timer = 0;
}
