/*
 * Carries three loading amounts from the sender to its listeners. The constructor stores them as
 * given and does not compare loaded with total, so a listener gets exactly the sender's numbers.
 */
#pragma once

#include "runtime/core/Event.h"

#include <string>

class ProgresserEvent : public rt::EventOf<ProgresserEvent> {
public:
    static inline const std::string PROGRESS = "progress2";
    static inline const std::string GET_SIZE = "getSize";
    static inline const std::string FINISH = "finish";

    ProgresserEvent(std::string type, double justLoaded, double loaded, double total, bool bubbles = false,
                    bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable), justLoaded(justLoaded), loaded(loaded), total(total) {}

    double justLoaded;
    double loaded;
    double total;
};
