#pragma once

namespace rt {

class KeyboardEvent;

// What hears every key after the stage has dispatched it: the application,
// where the device back key is handled. The input layer knows it only
// through this.
class KeyReceiver {
public:
    virtual void receiveKey(const KeyboardEvent& e) = 0;

protected:
    ~KeyReceiver() = default;
};

} // namespace rt
