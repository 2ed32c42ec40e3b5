#pragma once

#include "framework/core/IObject.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>

namespace rt {
class Stage;
}

// The reading screen, so far only what start-up needs of it: `init` at the
// end of start-up, its init and close events, and a `finalize` that is safe
// before `init`. The screen itself (windows, toolbar, indexes) comes later.
class EBook : public rt::EventDispatcher, public IObject {
public:
    static constexpr const char* INIT = "init";
    static constexpr const char* CLOSE = "close";

    // Builds the reading screen (hidden) on the stage, then announces "init".
    void init(const std::shared_ptr<rt::Stage>& stage);
    bool inited() const { return inited_; }
    void finalize() override;

private:
    std::weak_ptr<rt::Stage> stage_;
    bool inited_ = false;
};
