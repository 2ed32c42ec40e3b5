#pragma once

#include "runtime/core/Geometry.h"
#include "runtime/display/Sprite.h"

// The container of a window's pages and paper layers, which zoom and pan
// scale and move as one. It keeps the open book's page geometry: its origin
// lies on the spine (double) or the page's left edge (single), at the
// pages' mid-height.
class ContentContainer : public rt::Sprite {
public:
    static constexpr const char* NAME = "_contentContainer";

    ContentContainer();

    double pageWidth() const { return _pageWidth; }
    double pageHeight() const { return _pageHeight; }
    void setPageSize(double width, double height);
    int blockSize() const { return _blockSize; }
    void setSingle() { _blockSize = 1; }
    void setDouble() { _blockSize = 2; }
    // A full view in the container's own coordinates.
    rt::Rect bounds() const;

private:
    double _pageWidth = 0;
    double _pageHeight = 0;
    int _blockSize = 1;
};
