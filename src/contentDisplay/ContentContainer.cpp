/*
 * Keeps the page geometry and derives from it the rectangle of a full view.
 */
#include "contentDisplay/ContentContainer.h"

ContentContainer::ContentContainer() {
    setName(NAME);
    setMouseEnabled(false);
}

void ContentContainer::setPageSize(double width, double height) {
    _pageWidth = width;
    _pageHeight = height;
}

rt::Rect ContentContainer::bounds() const {
    if (_blockSize == 1) return {0, -_pageHeight / 2, _pageWidth, _pageHeight};
    // Pages of 400 by 600 give x -400, y -300, width 800, height 600.
    return {-_pageWidth, -_pageHeight / 2, 2 * _pageWidth, _pageHeight};
}
