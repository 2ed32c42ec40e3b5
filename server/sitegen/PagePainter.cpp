/*
 * Composes book pages, covers and pictures in memory with QPainter and hands them back as images;
 * saving them is left to the caller. Pages and covers are laid out on a sheet 1200 units wide and
 * scaled to the wanted size, while resource pictures have a fixed size. A hash of the ISBN picks
 * the tint, and further hashes seed a small generator that places the scenery, so the number and
 * order of its draws shape the result. Between calls only the font family is kept.
 */
#include "PagePainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

namespace {

const QColor kPaper(0xFB, 0xFA, 0xF6);
const QColor kInk(0x23, 0x31, 0x3F);
const QColor kMuted(0x5A, 0x66, 0x73);

// FNV-1a: a stable seed from a name, unlike std::hash.
std::uint32_t fnv(std::string_view text, std::uint32_t hash = 2166136261u)
{
    // The second argument lets one hash continue another, and an empty text returns it unchanged.
    // Going through unsigned char keeps bytes above 0x7F from being sign-extended, which would
    // make the seed depend on the platform's char.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// xorshift32; std distributions differ between library versions.
class Dice {
public:
    // Xorshift can never leave a state of zero, so a zero seed is swapped for a fixed non-zero
    // one.
    explicit Dice(std::uint32_t seed) : _state(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t next()
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return _state;
    }
    // The top 24 bits divided by 2^24 give a value from 0 up to, but not including, 1.
    double unit() { return (next() >> 8) / double(1u << 24); }
    double between(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint32_t _state;
};

QColor bookTint(const BookPlan& book)
{
    // Calm hues only: slate blue, teal, grey violet, sea green.
    static const QColor palette[] = {
        QColor::fromHsv(215, 100, 150),
        QColor::fromHsv(190, 110, 140),
        QColor::fromHsv(235, 70, 150),
        QColor::fromHsv(165, 90, 140),
    };
    // The index is the hash modulo the palette size, so adding, removing or reordering colours can
    // change the tint of existing books.
    return palette[fnv(book.isbn) % std::size(palette)];
}

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

}  // namespace

PagePainter::PagePainter(QString fontFamily) : _family(std::move(fontFamily)) {}

QFont PagePainter::_font(double pixelSize, bool bold) const
{
    QFont font(_family);
    // QFont takes whole pixel sizes above zero, hence the rounding and the floor of 1. Sizes are
    // in layout units, because the painter's scale enlarges or shrinks the glyphs afterwards.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QImage PagePainter::page(const BookPlan& book, const BookPlan::Page& page) const
{
    QImage image(book.width, book.height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Lay out on a 1200-wide page and scale, so every page size looks alike.
    const double s = book.width / 1200.0;
    p.scale(s, s);
    // Height in layout units: a 600 x 800 page has s = 0.5 and h = 1600, the same layout as a 1200
    // x 1600 one.
    const double h = book.height / s;
    const QColor tint = bookTint(book);

    // A cover page gets none of the text, scene or ticks below. Passing the page adds its id to
    // the foot line.
    if (page.cover) {
        _drawCover(p, book, &page, QRectF(0, 0, 1200, h));
        return image;
    }

    // A new QImage holds undefined pixels, so the paper has to fill the whole sheet before
    // anything else is drawn.
    p.fillRect(QRectF(0, 0, 1200, h), kPaper);
    p.setPen(QPen(tint, 3));
    p.drawRect(QRectF(40, 40, 1120, h - 80));

    p.setFont(_font(32));
    p.setPen(kMuted);
    p.drawText(QRectF(80, 70, 800, 60), Qt::AlignLeft | Qt::AlignVCenter, text(book.title));
    p.drawText(QRectF(800, 70, 320, 60), Qt::AlignRight | Qt::AlignVCenter, text(page.id));

    const QString label = page.label.empty() ? QStringLiteral("Page %1").arg(page.number) : text(page.label);
    // The title is filled in last: were it earlier, a "%2" inside it would be taken as a marker by
    // the next arg().
    const QString body = QStringLiteral("This is page %1 of %2 of \u201C%3\u201D, a sample book drawn for the "
                                        "demo server. The ticks along the edges mark every 100 pixels.")
                             .arg(page.number)
                             .arg(book.pagesCount)
                             .arg(text(book.title));
    // A page wider than high has the picture at its left and the text beside it.
    const bool landscape = book.width > book.height;
    // With h = 1600 the portrait scene runs from 160 to 1056 and the text column starts at 1106.
    // The portrait column's height is only nominal, as its bottom edge is read for landscape pages
    // alone.
    const QRectF scene = landscape ? QRectF(80, 160, 600, h - 240) : QRectF(80, 160, 1040, h * 0.56);
    const QRectF column = landscape ? QRectF(720, 160, 400, h - 240) : QRectF(80, scene.bottom() + 50, 1040, h);
    // The page name's hash continues from the ISBN's, so equally named pages of two books do not
    // simply share a seed.
    _drawScene(p, scene, fnv(page.href, fnv(book.isbn)), tint);

    double y = column.top();
    p.setPen(kInk);
    p.setFont(_font(64, true));
    p.drawText(QRectF(column.left(), y, column.width(), 90), Qt::AlignHCenter | Qt::AlignVCenter, label);
    y += 110;

    p.setFont(_font(34));
    p.setPen(kMuted);
    p.drawText(QRectF(column.left() + (landscape ? 0 : 40), y, column.width() - (landscape ? 0 : 80), 260),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, body);

    p.setPen(tint.darker(130));
    p.setFont(_font(120, true));
    const QRectF number = landscape ? QRectF(column.left(), column.bottom() - 160, column.width(), 160)
                                    : QRectF(0, h - 250, 1200, 160);
    p.drawText(number, Qt::AlignHCenter | Qt::AlignVCenter, QString::number(page.number));

    _drawRulers(p, 1200, static_cast<int>(h), tint);
    return image;
}

QImage PagePainter::cover(const BookPlan& book, int width, int height) const
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double s = width / 1200.0;
    p.scale(s, s);
    // The null page leaves the id out of the foot. A 450 x 600 cover has s = 0.375 and so an area
    // 1600 units high.
    _drawCover(p, book, nullptr, QRectF(0, 0, 1200, height / s));
    return image;
}

void PagePainter::_drawCover(QPainter& p, const BookPlan& book, const BookPlan::Page* page, const QRectF& area) const
{
    const QColor tint = bookTint(book);
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, tint.lighter(150));
    sky.setColorAt(1, tint.darker(160));
    p.fillRect(area, sky);

    // An emblem of rings, the same on every cover of the book; a cover lower
    // than a portrait one has it and the foot drawn smaller.
    const double k = std::min(1.0, area.height() / 1600);
    Dice dice(fnv(book.isbn));
    const QPointF centre(area.center().x(), area.top() + area.height() * 0.5);
    // The largest ring comes first, otherwise it would paint over the smaller ones.
    for (int ring = 6; ring >= 1; --ring) {
        // Odd rings are translucent white, with alpha 72, 96 and 120 for rings 1, 3 and 5; even
        // ones are opaque, lightened tints.
        QColor c = ring % 2 ? QColor(255, 255, 255, 60 + ring * 12) : tint.lighter(120 + ring * 8);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // On a 1200 x 800 cover k is 0.5, so ring 6 gets a radius between 176 and 184 instead of
        // 352 to 368.
        const double r = (ring * 60 + dice.between(-8, 8)) * k;
        p.drawEllipse(centre, r, r);
    }

    p.setPen(Qt::white);
    p.setFont(_font(96, true));
    p.drawText(QRectF(area.left() + 80, area.top() + 90, area.width() - 160, 260),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text(book.title));
    p.setFont(_font(44));
    p.drawText(QRectF(area.left() + 80, area.bottom() - 330 * k, area.width() - 160, 70), Qt::AlignHCenter,
               text(book.creator));
    p.setFont(_font(30));
    p.setPen(QColor(255, 255, 255, 200));
    QString foot = QStringLiteral("ISBN %1").arg(text(book.isbn));
    if (page)
        foot += QStringLiteral("  \u00B7  %1").arg(text(page->id));
    p.drawText(QRectF(area.left() + 80, area.bottom() - 150 * k, area.width() - 160, 60), Qt::AlignHCenter, foot);
}

void PagePainter::_drawScene(QPainter& p, const QRectF& area, std::uint32_t seed, const QColor& tint) const
{
    // Sun, clouds, hills and waves draw from this one sequence, so an extra draw in an early step
    // moves everything placed after it.
    Dice dice(seed);
    p.save();
    // Glow, clouds and hills may reach past the area; the clip cuts them off at its edge.
    p.setClipRect(area);
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, tint.lighter(175));
    sky.setColorAt(1, tint.lighter(125));
    p.fillRect(area, sky);

    // Sun or moon.
    const QPointF sun(area.left() + area.width() * dice.between(0.15, 0.85),
                      area.top() + area.height() * dice.between(0.15, 0.35));
    // The gradient's radius matches the circle's, so the glow is fully transparent at the rim and
    // shows no edge.
    QRadialGradient glow(sun, 120);
    glow.setColorAt(0, QColor(255, 250, 225));
    glow.setColorAt(1, QColor(255, 250, 225, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, 120, 120);
    p.setBrush(QColor(255, 246, 210));
    p.drawEllipse(sun, 55, 55);

    // Clouds: clusters of circles.
    const int clouds = 2 + static_cast<int>(dice.next() % 3);
    // Two to four clouds, each of four ellipses at x offsets -60, -22, 16 and 54, the second and
    // fourth raised by 18.
    for (int i = 0; i < clouds; ++i) {
        const QPointF at(area.left() + area.width() * dice.unit(), area.top() + area.height() * dice.between(0.1, 0.45));
        p.setBrush(QColor(255, 255, 255, 210));
        for (int k = 0; k < 4; ++k)
            p.drawEllipse(at + QPointF(k * 38 - 60, (k % 2) * -18), 46, 34);
    }

    // Hills as triangles, back to front.
    const double ground = area.top() + area.height() * 0.7;
    for (int i = 0; i < 3; ++i) {
        const double peakX = area.left() + area.width() * dice.unit();
        const double peakY = ground - area.height() * dice.between(0.12, 0.3);
        QPainterPath hill;
        // The base lies 20 units below the waterline, where the water painted next hides it. Peaks
        // end up between 0.4 and 0.58 of the area's height from its top.
        hill.moveTo(peakX - area.width() * 0.45, ground + 20);
        hill.lineTo(peakX, peakY);
        hill.lineTo(peakX + area.width() * 0.45, ground + 20);
        hill.closeSubpath();
        p.setBrush(tint.darker(110 + i * 25));
        p.drawPath(hill);
    }

    // Water with a few waves.
    p.fillRect(QRectF(area.left(), ground, area.width(), area.bottom() - ground), tint.darker(150));
    p.setPen(QPen(QColor(255, 255, 255, 120), 4));
    p.setBrush(Qt::NoBrush);
    const double phase = dice.between(0, 6.28);
    for (int row = 0; row < 4; ++row) {
        QPainterPath wave;
        // In an area 460 high the water is 138 deep and the rows lie 30, 54.5, 79 and 103.5 below
        // its surface, so the last wave, 8 units either way, still clears the bottom. Adding the
        // row to the sine's argument keeps the waves from lining up.
        const double y = ground + 30 + row * (area.bottom() - ground - 40) / 4;
        wave.moveTo(area.left(), y);
        for (double x = 0; x <= area.width(); x += 20)
            wave.lineTo(area.left() + x, y + 8 * std::sin(x / 45.0 + phase + row));
        p.drawPath(wave);
    }
    // Dropping the clip first lets the frame, whose line straddles the area's edge, show at its
    // full thickness.
    p.restore();
    p.setPen(QPen(tint.darker(140), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area);
}

void PagePainter::_drawRulers(QPainter& p, int width, int height, const QColor& ink) const
{
    p.setPen(QPen(ink, 2));
    // Starting at 100 and stopping short of the width leaves the corners free: 1200 gives ticks
    // from 100 to 1100.
    for (int x = 100; x < width; x += 100) {
        p.drawLine(QPointF(x, 0), QPointF(x, 20));
        p.drawLine(QPointF(x, height - 20), QPointF(x, height));
    }
    for (int y = 100; y < height; y += 100) {
        p.drawLine(QPointF(0, y), QPointF(20, y));
        p.drawLine(QPointF(width - 20, y), QPointF(width, y));
    }
}

QImage PagePainter::picture(const BookPlan& book, const BookPlan::Picture& picture) const
{
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(image.rect(), kPaper);
    const QColor tint = bookTint(book);
    // Only the file name enters the seed, not its folder, so the site can be moved without
    // changing the picture. Equal names in one book give the same scene under their own captions.
    _drawScene(p, QRectF(30, 30, 740, 460), fnv(picture.file.filename().string(), fnv(book.isbn)), tint);
    p.setPen(kInk);
    p.setFont(_font(30));
    p.drawText(QRectF(30, 500, 740, 80), Qt::AlignCenter | Qt::TextWordWrap, text(picture.description));
    return image;
}

QImage PagePainter::thumbnail(const QImage& page, int width, int height)
{
    // The image is stretched to exactly the given size, so the caller has to pass a width that
    // suits the page's proportions.
    return page.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
