#pragma once

#include "runtime/display/Sprite.h"

#include <memory>
#include <optional>

namespace rt {
class Event;
class Loader;
class TextField;
} // namespace rt

// The progress box shown in place of an image while its owner's loader
// loads it: a translucent white rectangle with the percentage loaded in its
// middle. It loads nothing and is no control: it sizes and draws itself at
// once. It stops watching at the load's completion or error, or at Finalize;
// its owner takes it out of the tree.
class ImagePreloader : public rt::Sprite {
public:
    explicit ImagePreloader(std::shared_ptr<rt::Loader> loader);
    ~ImagePreloader() override;

    // Stops watching the loader and drops it. Idempotent.
    void Finalize();

    void setSize(double width, double height);
    double width() const override { return _w; }
    double height() const override { return _h; }
    void setWidth(double w) override { setSize(w, _h); }
    void setHeight(double h) override { setSize(_w, h); }

    // The percentage shown, as text ("0%" before any progress).
    std::string text() const;
    // Whether a loader is still watched.
    bool watching() const { return _loader != nullptr; }

private:
    void handlerProgress(rt::Event& event);
    void handlerComplete(rt::Event& event);
    void handlerError(rt::Event& event);
    void _redraw();
    void _release();

    std::shared_ptr<rt::Loader> _loader;
    std::shared_ptr<rt::TextField> _txt;
    double _w = 0;
    double _h = 0;
    // Known from the first progress notice.
    std::optional<double> _fileSize;
    double _progress = 0;
};
