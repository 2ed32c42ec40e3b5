#pragma once

#include "runtime/core/Geometry.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace rt {

class Bitmap;
class DisplayObject;

// Pixels: premultiplied ARGB in memory (plain RGB32 for opaque data, the
// fastest to draw); the pixel and byte calls speak straight alpha. Outside
// reads give 0, outside writes are dropped. Every bitmap showing the data
// repaints when it changes.
class BitmapData {
public:
    BitmapData(int width, int height, bool transparent = true, Argb fillColor = 0xFFFFFFFF);
    // Takes a decoded image; transparent when the image has alpha.
    explicit BitmapData(QImage image);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    Rect rect() const { return {0, 0, double(width()), double(height())}; }
    bool transparent() const { return transparent_; }

    Argb getPixel32(int x, int y) const;
    Rgb getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    void setPixel32(int x, int y, Argb color);
    // Keeps the pixel's alpha.
    void setPixel(int x, int y, Rgb color);

    // The rectangle (clipped to the data) as bytes A, R, G, B per pixel,
    // rows from the top.
    std::vector<std::uint8_t> getPixels(const Rect& r) const;
    // Writes bytes of that layout into the rectangle, row by row, until
    // either runs out; returns the pixels written.
    std::size_t setPixels(const Rect& r, const std::uint8_t* bytes, std::size_t size);
    std::size_t setPixels(const Rect& r, const std::vector<std::uint8_t>& bytes) {
        return setPixels(r, bytes.data(), bytes.size());
    }

    void fillRect(const Rect& r, Argb color);
    // Without mergeAlpha the source pixels replace the destination's.
    void copyPixels(const BitmapData& source, const Rect& sourceRect, Point destPoint, bool mergeAlpha = false);
    // Draws a display subtree in its own coordinates (its own position,
    // alpha, visibility and mask left out) over the data, after `matrix`.
    void draw(const DisplayObject& source, const Matrix& matrix = {}, bool smoothing = false,
              std::optional<Rect> clipRect = std::nullopt);
    void draw(const BitmapData& source, const Matrix& matrix = {}, bool smoothing = false,
              std::optional<Rect> clipRect = std::nullopt);

    std::shared_ptr<BitmapData> clone() const;
    // Frees the pixels; the data is 0 by 0 afterwards.
    void dispose();
    bool disposed() const { return disposed_; }

    // Drawn as it is, without conversion.
    const QImage& image() const { return image_; }
    // Counts changes.
    std::uint64_t version() const { return version_; }
    // For code that paints into the pixels itself: call changed() after.
    QImage& mutableImage() { return image_; }
    // Counts the change and tells the bitmaps showing the data.
    void changed();

private:
    friend class Bitmap;
    void addViewer(Bitmap* b);
    void removeViewer(Bitmap* b);

    QImage image_;
    bool transparent_ = true;
    bool disposed_ = false;
    std::uint64_t version_ = 0;
    std::vector<Bitmap*> viewers_;
};

} // namespace rt
