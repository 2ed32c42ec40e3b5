#pragma once

#include "runtime/display/DisplayObject.h"

#include <memory>

namespace rt {

class BitmapData;

// Shows bitmap data in the tree; repaints whenever the data changes.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, bool smoothing = false);
    ~Bitmap() override;

    const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> data);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v);

    Rect contentBounds(bool withStrokes = true) const override;
    // A bitmap is hit over its whole rectangle.
    bool hitTestContent(Point local, bool shapeFlag) const override;
    void paintContent(QPainter& painter) const override;

private:
    std::shared_ptr<BitmapData> data_;
    bool smoothing_;
};

} // namespace rt
