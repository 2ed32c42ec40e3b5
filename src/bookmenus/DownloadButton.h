#pragma once

#include "runtime/display/Sprite.h"

#include <memory>
#include <string>

namespace rt {
class TextField;
}

// The button below a cover that downloads its book for offline reading: a
// grey plate with its label, or while a download runs a bar that fills.
class DownloadButton : public rt::Sprite {
public:
    DownloadButton();

    void setSize(double width, double height);
    double width() const override { return _w; }
    double height() const override { return _h; }
    std::string label() const;
    void setLabel(const std::string& text);
    // Clears the plate and draws the bar at that share (0 to 1).
    void setProgress(double share);
    // The share the bar last showed.
    double progress() const { return _progress; }
    const std::shared_ptr<rt::TextField>& labelField() const { return _label; }

private:
    void render();

    std::shared_ptr<rt::TextField> _label;
    double _w = 0;
    double _h = 0;
    double _progress = 0;
};
