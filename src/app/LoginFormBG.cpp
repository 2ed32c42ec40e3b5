/*
 * Paints the login form's background into a transparent image, from back to front: shadow, card,
 * accent line, texts, field boxes, button and link. The rectangles at the top repeat the form's
 * own layout in picture coordinates, so a change on one side needs the same change on the other.
 */
#include "app/LoginFormBG.h"

#include "app/PictureText.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Where the form puts what lies over the picture.
const QRectF ID_FIELD(120, 103, 128, 25);
// The top edge 138 is the ID field's 103 plus its height 25 plus a gap of 10, as in the form.
const QRectF PASSWORD_FIELD(120, 138, 128, 25);
const QRectF LOGIN_BUTTON(214, 180, 80, 20);
const QRectF FORGOT_LINK(105, 180, 100, 20);

const QColor BRAND(0x36, 0x43, 0x95);
const QColor INK(0x1F, 0x26, 0x3D);
const QColor MUTED(0x6B, 0x72, 0x80);

void fieldBox(QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(0xB8, 0xC0, 0xD2), 1));
    p.setBrush(QColor(0xF8, 0xF9, 0xFC));
    // A pen 1 wide is centred on the outline, so the half-pixel inset keeps the border on whole
    // pixels and inside r: for x from 120 to 248 the outline runs from 120.5 to 247.5.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void label(QPainter& p, const QRectF& field, const QString& text) {
    p.setFont(PictureText::font(13));
    p.setPen(QColor(0x37, 0x41, 0x51));
    // The label ends 10 before its field: for a field at 120 the box starts at 20, is 90 wide and
    // ends at 110.
    p.drawText(QRectF(20, field.top(), field.left() - 30, field.height()), Qt::AlignRight | Qt::AlignVCenter, text);
}

} // namespace

QImage LoginFormBG::draw() {
    QImage image(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the corners outside the card would show garbage
    // without this.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The card, with a soft edge.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 18));
    // Drawn before the card and reaching lower, to 224 against the card's 221.5, so a faint rim
    // remains below it.
    p.drawRoundedRect(QRectF(1, 2, WIDTH - 2, HEIGHT - 2), 12, 12);
    p.setPen(QPen(QColor(0xD9, 0xDE, 0xE8), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.5, 0.5, WIDTH - 2, HEIGHT - 3), 12, 12);

    // An accent line along the card's top edge, in the brand's blue.
    QPainterPath top;
    top.addRoundedRect(QRectF(0.5, 0.5, WIDTH - 2, 16), 12, 12);
    QPainterPath cut;
    // Cuts away everything from y = 5 down, leaving a strip with a straight lower edge whose upper
    // corners follow the card's radius of 12.
    cut.addRect(QRectF(0, 5, WIDTH, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(BRAND);
    p.drawPath(top.subtracted(cut));

    p.setFont(PictureText::font(22, true));
    p.setPen(INK);
    p.drawText(QRectF(24, 26, WIDTH - 48, 30), Qt::AlignLeft | Qt::AlignVCenter, "Sign in");
    p.setFont(PictureText::font(12));
    p.setPen(MUTED);
    p.drawText(QRectF(24, 58, WIDTH - 48, 20), Qt::AlignLeft | Qt::AlignVCenter,
               "Enter your account to open your bookshelf.");

    label(p, ID_FIELD, "User ID");
    label(p, PASSWORD_FIELD, "Password");
    fieldBox(p, ID_FIELD);
    fieldBox(p, PASSWORD_FIELD);

    p.setPen(Qt::NoPen);
    p.setBrush(BRAND);
    p.drawRoundedRect(LOGIN_BUTTON, 4, 4);
    p.setFont(PictureText::font(12, true));
    p.setPen(Qt::white);
    p.drawText(LOGIN_BUTTON, Qt::AlignCenter, "Login");

    QFont link = PictureText::font(11);
    link.setUnderline(true);
    p.setFont(link);
    p.setPen(BRAND);
    p.drawText(FORGOT_LINK, Qt::AlignCenter, "Forgot password?");
    return image;
}
