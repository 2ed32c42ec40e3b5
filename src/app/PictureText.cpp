/*
 * Builds a font in two steps: the font mapper picks the family, then size and weight are set on
 * the result.
 */
#include "app/PictureText.h"

#include "runtime/text/FontMapper.h"
#include "runtime/text/TextFormat.h"

QFont PictureText::font(double pixelSize, bool bold) {
    rt::TextFormat format = rt::TextFormat::defaults().merged(rt::TextFormat{.font = "Arial", .size = pixelSize, .bold = bold});
    QFont font = rt::FontMapper::fontFor(format);
    // The cast drops the fraction, so 12.8 gives 12 pixels.
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setBold(bold);
    return font;
}
