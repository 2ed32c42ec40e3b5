#pragma once

#include "framework/display/UControl.h"

#include <memory>

class ImagePreloader;

namespace rt {
class Loader;
}

// The progress display of a page whose image loads: the percentage box over
// the whole page.
class PaperPreloader : public UControl {
public:
    PaperPreloader(std::shared_ptr<rt::Loader> loader, double width, double height);

    const std::shared_ptr<ImagePreloader>& imagePreloader() const { return _preloader; }

protected:
    void _configUI() override;
    void _destoryUI() override;
    void _draw() override {}

private:
    std::shared_ptr<rt::Loader> _loader;
    double _paperWidth;
    double _paperHeight;
    std::shared_ptr<ImagePreloader> _preloader;
};
