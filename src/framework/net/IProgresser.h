#pragma once

#include "runtime/core/EventDispatcher.h"

#include <string>

// A source of progress in whole steps against a known total; it announces
// ProgresserEvent on each increase.
class IProgresser : public rt::EventDispatcher {
public:
    virtual double progressTotal() const = 0;
    virtual double progressLoaded() const = 0;
    virtual std::string progressStatus() const = 0;
};
