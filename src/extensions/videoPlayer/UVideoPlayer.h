#pragma once

#include "framework/extensions/UExtension.h"

#include <memory>

// The video player: a "widget", so it has no control and no toolbar slot
// and runs only when code calls it. The newest player is its class's single
// instance, held weakly.
class UVideoPlayer : public UExtension {
public:
    explicit UVideoPlayer(std::string dir);
    ~UVideoPlayer() override;

    // The last player made, while it lives.
    static std::shared_ptr<UVideoPlayer> singleton();

    std::string type() const override;

protected:
    // None.
    std::shared_ptr<IExtensionControl> _createControl() override;
};
