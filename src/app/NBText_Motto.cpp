/*
 * Renders the slogan into an image cut to the measured width of its text.
 */
#include "app/NBText_Motto.h"

#include "app/PictureText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double HEIGHT = 20;
const char* MOTTO = "Every book, wherever you are.";

} // namespace

QImage NBText_Motto::draw() {
    const QFont font = PictureText::font(13);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(MOTTO);
    // Rounded up with 2 to spare so that the last letter is not clipped: a text 150.3 wide gives
    // an image 153 wide.
    QImage image(static_cast<int>(std::ceil(textWidth + 2)), static_cast<int>(HEIGHT),
                 QImage::Format_ARGB32_Premultiplied);
    // Needed because a new QImage starts with undefined pixels.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(QColor(0xDD, 0xE3, 0xFA));
    p.drawText(QRectF(0, 0, textWidth + 2, HEIGHT), Qt::AlignLeft | Qt::AlignVCenter, MOTTO);
    return image;
}
