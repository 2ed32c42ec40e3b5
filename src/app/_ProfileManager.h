#pragma once

#include "framework/core/IObject.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>

class EBook;

// The user profile, so far only what start-up needs of it: it hears the
// reading screen's close event from its construction on and announces
// "init" on `init`. The per-book documents and page data come later.
class _ProfileManager : public rt::EventDispatcher, public IObject {
public:
    static constexpr const char* INIT = "init";

    explicit _ProfileManager(std::shared_ptr<EBook> reader);
    ~_ProfileManager() override;

    void init();
    // Stops hearing the reading screen.
    void finalize() override;

private:
    void handlerReaderClose(rt::Event& event);

    std::weak_ptr<EBook> reader_;
};
