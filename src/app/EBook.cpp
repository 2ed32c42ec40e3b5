#include "app/EBook.h"

#include "runtime/display/Stage.h"

void EBook::init(const std::shared_ptr<rt::Stage>& stage) {
    stage_ = stage;
    inited_ = true;
    dispatchEvent(rt::Event(INIT));
}

void EBook::finalize() {
    // Nothing of the screen lies outside the stage layers, which go with the
    // session; safe whether or not init ran.
    stage_.reset();
}
