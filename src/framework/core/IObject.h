#pragma once

// The release contract of every long-lived object: drop its listeners,
// children and data.
class IObject {
public:
    virtual ~IObject() = default;
    virtual void finalize() = 0;
};
