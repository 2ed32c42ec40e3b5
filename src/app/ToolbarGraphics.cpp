/*
 * Draws the toolbar's buttons and the paging groove in code and registers them as named bitmaps.
 * The table in glyphs() is the source of the button ids: naming, drawing and registering all go
 * through it. A button is built in layers, first the plate for its state, then the glyph in the
 * ink of that state. The groove is drawn whole three times, each time shifted so that one part
 * falls inside the image.
 */
#include "app/ToolbarGraphics.h"

#include "app/DrawnGraphics.h"
#include "framework/display/ButtonStatus.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <map>

namespace {

const char* const STATES[] = {ButtonStatus::NORMAL, ButtonStatus::OVER, ButtonStatus::DOWN};
const char* const SKIN_PARTS[] = {"Left", "Center", "Right"};

// White at a low alpha, so the toolbar shows through a resting tab.
const QColor TAB_REST(0xFF, 0xFF, 0xFF, 0x1C);

using Glyph = std::function<void(QPainter&, const QColor&)>;

// A bookmark ribbon hanging from the top, notched at its foot.
QPainterPath ribbon(double x, double y, double w, double h) {
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + w, y);
    path.lineTo(x + w, y + h);
    // The notch rises by w / 2.4 in the middle of the foot. For ribbon(11, 9, 12, 21) that is 5,
    // so its tip lies at (17, 25) while the two ends reach down to 30.
    path.lineTo(x + w / 2, y + h - w / 2.4);
    path.lineTo(x, y + h);
    path.closeSubpath();
    return path;
}

// Three lines with bullets before them.
void resourceList(QPainter& p, const QColor& ink) {
    for (int i = 0; i < 3; ++i) {
        // The rows lie at 13, 20 and 27.
        const double y = 13 + i * 7;
        p.setBrush(ink);
        p.drawEllipse(QPointF(11.5, y), 1.6, 1.6);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(16, y), QPointF(29, y));
    }
}

void bookmarkAdd(QPainter& p, const QColor& ink) {
    p.drawPath(ribbon(11, 9, 12, 21));
    p.drawLine(QPointF(29, 12), QPointF(29, 22));
    p.drawLine(QPointF(24, 17), QPointF(34, 17));
    (void)ink;
}

void bookmarkDelete(QPainter& p, const QColor& ink) {
    p.drawPath(ribbon(11, 9, 12, 21));
    // The cross is centred on (29, 17), like the plus of bookmarkAdd, and the ribbon is the same,
    // so the two pictures line up.
    p.drawLine(QPointF(25.5, 13.5), QPointF(32.5, 20.5));
    p.drawLine(QPointF(32.5, 13.5), QPointF(25.5, 20.5));
    (void)ink;
}

// A counter-clockwise arrow.
void historyBack(QPainter& p, const QColor& ink) {
    QPainterPath arc;
    // Without this move arcTo would first draw a line from the origin to the start of the arc.
    arc.arcMoveTo(QRectF(11, 11, 19, 19), 150);
    // Qt counts angles counter-clockwise from three o'clock, so -280 runs clockwise from 150 to
    // -130 degrees and leaves a gap of 80 degrees on the left. The head sits at the starting end,
    // which makes the arrow point backwards.
    arc.arcTo(QRectF(11, 11, 19, 19), 150, -280);
    p.drawPath(arc);
    QPainterPath head;
    head.moveTo(9, 12.5);
    head.lineTo(12.2, 17.6);
    head.lineTo(17.2, 14.4);
    p.setBrush(Qt::NoBrush);
    p.drawPath(head);
    (void)ink;
}

// Two windows side by side, the second one new.
void newWindow(QPainter& p, const QColor& ink) {
    p.drawRoundedRect(QRectF(8, 12, 12, 16), 1.5, 1.5);
    p.drawLine(QPointF(8, 15.5), QPointF(20, 15.5));
    QPen dashed = p.pen();
    dashed.setStyle(Qt::DotLine);
    // The dotted pen is for the second window alone; restoring brings back the solid one for the
    // plus.
    p.save();
    p.setPen(dashed);
    p.drawRoundedRect(QRectF(22, 12, 11, 16), 1.5, 1.5);
    p.restore();
    p.drawLine(QPointF(27.5, 16.5), QPointF(27.5, 23.5));
    p.drawLine(QPointF(24, 20), QPointF(31, 20));
    (void)ink;
}

// A play sign in a ring.
void tour(QPainter& p, const QColor& ink) {
    p.drawEllipse(QPointF(20, 20), 11, 11);
    QPainterPath play;
    play.moveTo(17, 14.5);
    play.lineTo(25.5, 20);
    play.lineTo(17, 25.5);
    play.closeSubpath();
    // Set only after the ring is drawn, or the ring would be filled as well and hide the sign.
    p.setBrush(ink);
    p.drawPath(play);
    p.setBrush(Qt::NoBrush);
}

void home(QPainter& p, const QColor& ink) {
    QPainterPath roof;
    roof.moveTo(8.5, 20);
    roof.lineTo(20, 9.5);
    roof.lineTo(31.5, 20);
    p.drawPath(roof);
    QPainterPath walls;
    walls.moveTo(12, 17.5);
    walls.lineTo(12, 30);
    walls.lineTo(28, 30);
    walls.lineTo(28, 17.5);
    p.drawPath(walls);
    p.drawRect(QRectF(17.5, 23, 5, 7));
    (void)ink;
}

// A small ribbon on a tab.
void bookmarkList(QPainter& p, const QColor& ink) {
    p.setBrush(ink);
    p.drawPath(ribbon(13, 4.5, 6, 11));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(22, 7), QPointF(28, 7));
    p.drawLine(QPointF(22, 11), QPointF(28, 11));
}

// Three page thumbnails on a tab.
void pageList(QPainter& p, const QColor& ink) {
    // The left edges are 10.5, 17.5 and 24.5; each page is 5 wide, with a gap of 2.
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(10.5 + i * 7, 5, 5, 9));
    (void)ink;
}

const std::map<std::string, Glyph>& glyphs() {
    // Built on first use and sorted by id, which fixes the order of buttonIds() and names(). A new
    // entry becomes a square button unless isTab() names it too.
    static const std::map<std::string, Glyph> all = {
        {"ResourceList_Open", resourceList}, {"Bookmark_Add", bookmarkAdd},   {"BookmarkList_Open", bookmarkList},
        {"PageList_Open", pageList},         {"History_Back", historyBack},   {"ContentWindow_New", newWindow},
        {"Tour_Open", tour},                 {"Home", home},                  {"Bookmark_Delete", bookmarkDelete},
    };
    return all;
}

void plate(QPainter& p, const QRectF& box, bool over, bool down, bool tab) {
    const double r = tab ? 6 : 8;
    QPainterPath shape;
    if (tab) {
        // Rounded above, square where it stands on the row below.
        shape.moveTo(box.left(), box.bottom());
        shape.lineTo(box.left(), box.top() + r);
        shape.quadTo(box.left(), box.top(), box.left() + r, box.top());
        shape.lineTo(box.right() - r, box.top());
        shape.quadTo(box.right(), box.top(), box.right(), box.top() + r);
        shape.lineTo(box.right(), box.bottom());
        shape.closeSubpath();
    } else {
        shape.addRoundedRect(box, r, r);
    }
    // When dressPlate returns true the shape is painted with the pen and brush then set on the
    // painter. When it returns false a square button gets no plate at all.
    if (DrawnGraphics::dressPlate(p, box, over, down, 1.2)) {
        p.drawPath(shape);
    } else if (tab) {
        // The tabs show a faint plate at rest too.
        p.setPen(Qt::NoPen);
        p.setBrush(TAB_REST);
        p.drawPath(shape);
    }
}

} // namespace

std::vector<std::string> ToolbarGraphics::buttonIds() {
    std::vector<std::string> out;
    for (const auto& [id, glyph] : glyphs()) out.push_back(id);
    return out;
}

// Tabs differ in the image height, the plate's shape and the thinner pen.
bool ToolbarGraphics::isTab(const std::string& id) { return id == "BookmarkList_Open" || id == "PageList_Open"; }

QImage ToolbarGraphics::drawButton(const std::string& id, const std::string& state) {
    const auto it = glyphs().find(id);
    const bool tab = isTab(id);
    QImage image(BUTTON_SIZE, tab ? TAB_HEIGHT : BUTTON_SIZE, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const bool over = state == ButtonStatus::OVER, down = state == ButtonStatus::DOWN;
    // An unknown id or state yields a fully transparent image of the usual size, not a null one.
    if (it == glyphs().end() || (!over && !down && state != ButtonStatus::NORMAL)) return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel insets put the outline on pixel centres, where a thin line stays sharp.
    const QRectF box = tab ? QRectF(3.5, 0.5, BUTTON_SIZE - 7, TAB_HEIGHT - 1) : QRectF(2.5, 2.5, BUTTON_SIZE - 5, BUTTON_SIZE - 5);
    plate(p, box, over, down, tab);
    const QColor ink = DrawnGraphics::glyphInk(over, down);
    // Set after the plate, which changes both pen and brush. The glyphs count on arriving with the
    // ink pen and no brush; otherwise outlines such as the house would be filled.
    p.setPen(QPen(ink, tab ? 1.4 : 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    it->second(p, ink);
    return image;
}

QImage ToolbarGraphics::drawSkin(const std::string& part) {
    const int w = part == "Center" ? SKIN_CENTER_WIDTH : SKIN_CAP_WIDTH;
    QImage image(w, SKIN_HEIGHT, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (part != "Left" && part != "Center" && part != "Right") return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // One groove: the caps draw its rounded ends, the centre its middle.
    const double total = 2.0 * SKIN_CAP_WIDTH + 40;
    // With a cap width c the whole groove is 2c + 40 wide: Left starts at 0, Center at c and Right
    // at c + 40.
    const double offset = part == "Left" ? 0 : part == "Center" ? SKIN_CAP_WIDTH : total - SKIN_CAP_WIDTH;
    // The 40 units of the middle are stretched over the centre image; a width of 80 would give a
    // factor of 2.
    const double stretch = part == "Center" ? w / 40.0 : 1;
    // Qt applies the later call to the coordinates first, so the shift is in unstretched units:
    // for the centre, c lands on 0 and c + 40 on the image's right edge.
    p.scale(stretch, 1);
    p.translate(-offset, 0);
    const QRectF groove(0.5, 0.5, total - 1, SKIN_HEIGHT - 1);
    QLinearGradient fill(0, 0, 0, SKIN_HEIGHT);
    fill.setColorAt(0, QColor(0x0F, 0x1B, 0x27, 0xF0));
    fill.setColorAt(0.45, QColor(0x19, 0x2A, 0x3B, 0xF0));
    fill.setColorAt(1, QColor(0x24, 0x3A, 0x50, 0xF0));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(groove, 8, 8);
    // Light catches the lower lip, shade the upper one.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 0x40), 1));
    p.drawRoundedRect(groove, 8, 8);
    p.setPen(QPen(QColor(0x00, 0x00, 0x00, 0x70), 1));
    // Stops 8 short of both ends, where the corners of radius 8 begin to curve.
    p.drawLine(QPointF(8, 1.5), QPointF(total - 8, 1.5));
    return image;
}

// Lists the names registerAll() registers, in the same order. Both spell the prefixes out
// themselves, so change them together.
std::vector<std::string> ToolbarGraphics::names() {
    std::vector<std::string> out;
    for (const std::string& id : buttonIds())
        for (const char* state : STATES) out.push_back(std::string("button_") + state + "_" + id);
    for (const char* part : SKIN_PARTS) out.push_back(std::string("skin_Paging_BG_") + part);
    return out;
}

void ToolbarGraphics::registerAll(rt::GraphicsLibrary& library) {
    for (const std::string& id : buttonIds())
        for (const char* state : STATES) {
            // The id is copied because the list it comes from is gone after the loop, while the
            // drawing function may be called later.
            auto draw = [id, state = std::string(state)] { return drawButton(id, state); };
            library.registerBitmap(std::string("button_") + state + "_" + id, DrawnGraphics::drawnOnce(draw));
        }
    for (const char* part : SKIN_PARTS)
        library.registerBitmap(std::string("skin_Paging_BG_") + part,
                               DrawnGraphics::drawnOnce([part = std::string(part)] { return drawSkin(part); }));
}
