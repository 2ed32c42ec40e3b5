/*
 * Renders the strip's logo: the book icon is painted as vector paths at the left, then the word
 * beside it, in an image sized to fit both.
 */
#include "app/NBText_Velmora.h"

#include "app/PictureText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double HEIGHT = 20;
constexpr double ICON_WIDTH = 24;
constexpr double GAP = 8;
const char* WORD = "Velmora";

// Two pages bent open along a spine.
void book(QPainter& p) {
    // Both pages share the spine at x = 12 and mirror each other about it: 1 on the left answers
    // to 23 on the right, within the icon's width of 24.
    QPainterPath left;
    left.moveTo(12, 5);
    left.cubicTo(9, 3, 5, 3, 1, 4);
    left.lineTo(1, 17);
    left.cubicTo(5, 16, 9, 16, 12, 18);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(12, 5);
    right.cubicTo(15, 3, 19, 3, 23, 4);
    right.lineTo(23, 17);
    right.cubicTo(19, 16, 15, 16, 12, 18);
    right.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(left);
    // Slightly transparent, so the right page looks dimmer and the two stay distinguishable.
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawPath(right);
}

} // namespace

QImage NBText_Velmora::draw() {
    const QFont font = PictureText::font(20, true);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(WORD);
    // Icon, gap, text and a margin of 2: a word 80.4 wide gives 24 + 8 + 80.4 + 2 = 114.4, rounded
    // up to 115.
    const int width = static_cast<int>(std::ceil(ICON_WIDTH + GAP + textWidth + 2));
    QImage image(width, static_cast<int>(HEIGHT), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    book(p);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(ICON_WIDTH + GAP, 0, textWidth + 2, HEIGHT), Qt::AlignLeft | Qt::AlignVCenter, WORD);
    return image;
}
