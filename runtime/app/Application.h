#pragma once

#include "runtime/core/EventDispatcher.h"
#include "runtime/input/KeyReceiver.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QTimer;

namespace rt {

struct ApplicationEvents {
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* EXITING = "exiting";
};

// The application's life cycle and what it knows of its system. Key events
// reach it after the stage (the device back key is heard here).
class Application : public EventDispatcher, public KeyReceiver {
public:
    static Application& instance();
    static std::shared_ptr<Application> shared();

    // Announces "exiting", waits (up to the bound) while anything registered
    // as busy is still working, then leaves the event loop. Later requests
    // while one runs are ignored.
    void quit();
    bool quitRequested() const { return quitRequested_; }

    // Work that quitting waits for (requests in flight): the check is asked
    // until it says idle or the bound passes.
    using BusyCheck = std::function<bool()>;
    using BusyId = std::uint64_t;
    BusyId addBusyCheck(BusyCheck check);
    void removeBusyCheck(BusyId id);
    std::int64_t quitWaitBound() const { return quitWaitMs_; }
    void setQuitWaitBound(std::int64_t ms) { quitWaitMs_ = ms; }

    // What leaving does; the default leaves Qt's event loop. Tests put their
    // own in place so the process goes on.
    using LeaveHandler = std::function<void()>;
    void setLeaveHandler(LeaveHandler h) { leave_ = std::move(h); }
    // Forgets a quit request and the activation state (tests).
    void reset();

    // Window activation; repeated notices of the same state announce once.
    void setActive(bool active);
    std::optional<bool> active() const { return active_; }

    // Dispatches the key to the application's listeners.
    void receiveKey(const KeyboardEvent& e) override;

    // --- System ---
    static std::string osName();
    static std::string osDescription();
    static std::string runtimeName();
    static std::string runtimeVersion();

private:
    Application();
    void waitThenLeave();
    bool busy() const;
    void leave();

    bool quitRequested_ = false;
    std::optional<bool> active_;
    std::map<BusyId, BusyCheck> busyChecks_;
    BusyId nextBusyId_ = 1;
    std::int64_t quitWaitMs_ = 3000;
    LeaveHandler leave_;
    QTimer* waitTimer_ = nullptr;
};

} // namespace rt
