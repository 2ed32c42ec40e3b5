#pragma once

#include <memory>

class QImage;

namespace rt {

// How far a filter's result may reach beyond the drawing it filters, in
// device pixels.
struct FilterMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// A bitmap effect applied to an object's drawing as it appears on screen:
// sizes are device pixels, not scaled with the object.
class Filter {
public:
    virtual ~Filter() = default;
    virtual FilterMargins margins() const = 0;
    // Filters a premultiplied ARGB image in place; the image already holds
    // room for the margins around the drawing.
    virtual void apply(QImage& image) const = 0;
    virtual std::shared_ptr<Filter> clone() const = 0;
};

} // namespace rt
