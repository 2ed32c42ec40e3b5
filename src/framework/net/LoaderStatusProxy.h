#pragma once

#include "framework/logging/CodeLocation.h"

#include <memory>
#include <optional>
#include <string>

namespace rt {
class EventDispatcher;
}

// Watches one load and shows its transfer failures as prompts naming the
// code location and the address; it announces nothing itself. The load owns
// the proxy until it completes or fails (its registrations hold it; they
// hold the load only weakly), so a creator may keep no reference.
class LoaderStatusProxy final : public std::enable_shared_from_this<LoaderStatusProxy> {
    struct Token {};

public:
    // Watches at once when a loader is given.
    static std::shared_ptr<LoaderStatusProxy> create(std::optional<CodeLocation> location,
                                                     std::shared_ptr<rt::EventDispatcher> loader = nullptr,
                                                     std::optional<std::string> url = std::nullopt);
    LoaderStatusProxy(Token, std::optional<CodeLocation> location);
    ~LoaderStatusProxy();

    // Starts watching a display loader (through its load status), a load
    // status or a text loader; a given loader or address replaces the kept
    // one. False, and nothing watched, without a code location or for any
    // other source.
    bool mon(std::shared_ptr<rt::EventDispatcher> loader = nullptr, std::optional<std::string> url = std::nullopt);
    // Stops watching and forgets the loader and the address.
    void unmon();
    bool monitoring() const { return _monitoring; }

private:
    void handlerComplete();
    void handlerFailed(bool security);

    bool _monitoring = false;
    std::weak_ptr<rt::EventDispatcher> _loader;
    // What the registrations are on: the loader, or a display loader's status.
    std::weak_ptr<rt::EventDispatcher> _watched;
    std::optional<std::string> _url;
    std::optional<CodeLocation> _codeLocation;
};
