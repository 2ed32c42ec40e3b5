/*
 * Builds a display scene of two scaled pages, a panel, a toolbar, a form and stickers, and
 * supplies the small changes and paints that are timed on it. A second scene differs only in its
 * panel, and a reduced stage repeats the surroundings of one button. Scenes and images are created
 * at first use and then shared, so changes made by one caller remain for the next. A change
 * function marks the scene and repaint then draws what the stage reports as changed, so the two
 * are called in that order.
 */
#include "RenderScene.h"

#include "runtime/display/BitmapData.h"
#include "runtime/display/DropShadowFilter.h"
#include "runtime/display/Shape.h"

#include <QPainter>

#include <cmath>

namespace bench {

namespace {

// An opaque page with some structure (decoded JPEGs are opaque RGB32).
QImage makePage(int seed) {
    QImage page(kPageW, kPageH, QImage::Format_RGB32);
    page.fill(QColor(250, 248, 240));
    QPainter p(&page);
    // Bar lengths cycle through five values shifted by the seed: at y = 120 the index is 3, so
    // page 0 gets 1256 - 270 = 986 pixels and page 1 gets 1256 - 360 = 896.
    for (int y = 120; y < kPageH - 120; y += 36)
        p.fillRect(QRect(140, y, kPageW - 280 - ((y / 36 + seed) % 5) * 90, 14), QColor(60, 60, 70));
    p.fillRect(QRect(200, 300, 600, 400), QColor(120 + seed * 40, 150, 190));
    return page;
}

} // namespace

// Draws around the local origin, so a sprite's position is the centre of its control. Clearing
// first lets the same graphics be redrawn again and again without piling up shapes; the quarter
// turn of the gradient box runs the colours from top to bottom.
void drawControl(rt::Graphics& g, double w, double h, rt::Rgb top, rt::Rgb bottom) {
    g.clear();
    g.lineStyle(1, 0x8BB714);
    g.beginGradientFill(rt::GradientType::Linear, {top, bottom}, {1, 1}, {1, 255},
                        rt::Matrix::gradientBox(w, h, M_PI / 2, -w / 2, -h / 2));
    g.drawRoundRect(-w / 2, -h / 2, w, h, 18);
    g.endFill();
}

namespace {

// A panel of icons and lines, drawn once into its bitmap (cacheAsBitmap).
std::shared_ptr<rt::Sprite> makePanel() {
    auto panel = std::make_shared<rt::Sprite>();
    drawControl(panel->graphics(), 420, 300, 0xFFFFFF, 0xE8EEF4);
    for (int i = 0; i < 40; ++i) {
        auto icon = std::make_shared<rt::Sprite>();
        drawControl(icon->graphics(), 36, 36, 0xEFEFEF, i % 3 ? 0x99CC00 : 0x7799DD);
        // Ten to a row: icon 39 lands at x = -180 + 9 * 40 = 180, y = -120 + 3 * 44 = 12, above
        // the text lines that start at 60.
        icon->setPosition(-180 + (i % 10) * 40, -120 + (i / 10) * 44);
        panel->addChild(icon);
    }
    for (int line = 0; line < 4; ++line) {
        auto text = std::make_shared<rt::Shape>();
        for (int word = 0; word < 6; ++word) {
            text->graphics().beginFill(0x222222);
            text->graphics().drawRect(-190 + word * 62, 0, 50 - (word * 7 + line * 3) % 20, 10);
        }
        text->setY(60 + line * 22);
        panel->addChild(text);
    }
    panel->setCacheAsBitmap(true);
    return panel;
}

} // namespace

Scene::Scene(bool standIn) : pages{makePage(0), makePage(1)} {
    stage->setStageSize(kStageW, kStageH);
    for (int i = 0; i < 2; ++i) {
        auto bitmap = std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(pages[i]), true);
        bitmap->setScaleX(kPageScale);
        bitmap->setScaleY(kPageScale);
        // The scale is 1536 / 2048 = 0.75, so the second page starts at 1536 * 0.75 = 1152, where
        // the first ends. drawFloor uses the same offsets.
        bitmap->setX(i * kPageW * kPageScale);
        stage->addChild(bitmap);
        pageBitmaps.push_back(bitmap);
    }
    auto cached = makePanel();
    if (standIn) {
        // The bounds start at negative coordinates because the panel is drawn around its origin.
        // Drawing shifts them to 0,0 and the bitmap is put back at b.x, b.y inside a holder, so
        // both kinds of panel take the same position below. Rounding up keeps a partly covered
        // last row or column.
        rt::Rect b = cached->getBounds(cached.get());
        auto data = std::make_shared<rt::BitmapData>(int(std::ceil(b.width)), int(std::ceil(b.height)), true, 0);
        data->draw(*cached, rt::Matrix{1, 0, 0, 1, -b.x, -b.y}, true);
        auto bitmap = std::make_shared<rt::Bitmap>(data);
        bitmap->setPosition(b.x, b.y);
        auto holder = std::make_shared<rt::Sprite>();
        holder->addChild(bitmap);
        panel = holder;
    } else {
        panel = cached;
    }
    panel->setPosition(700, 700);
    stage->addChild(panel);
    // A toolbar of 24 buttons, every third with a shadow.
    auto bar = std::make_shared<rt::Sprite>();
    bar->setPosition(0, kStageH - 90);
    bar->graphics().beginFill(0x333333, 0.85);
    bar->graphics().drawRect(0, 0, kStageW, 90);
    stage->addChild(bar);
    for (int i = 0; i < 24; ++i) {
        auto c = std::make_shared<rt::Sprite>();
        drawControl(c->graphics(), 72, 56, 0xEFEFEF, i % 2 ? 0x99CC00 : 0xDFDFDF);
        c->setPosition(60 + i * 80, 45);
        if (i % 3 == 0) c->setFilters({std::make_shared<rt::DropShadowFilter>(2, 296, 0, 0.79, 3, 3, 0.7, 1, true)});
        bar->addChild(c);
        controls.push_back(c);
    }
    // A floating form with a shadow, a caption and text-like lines.
    auto form = std::make_shared<rt::Sprite>();
    form->setPosition(1400, 200);
    drawControl(form->graphics(), 500, 640, 0xFFFFFF, 0xF4F4F4);
    form->setFilters({std::make_shared<rt::DropShadowFilter>(4, -45, 0, 0.1, 3, 3, 1, 1)});
    for (int line = 0; line < 12; ++line) {
        auto text = std::make_shared<rt::Shape>();
        for (int word = 0; word < 6; ++word) {
            text->graphics().beginFill(0x222222);
            text->graphics().drawRect(-220 + word * 70, 0, 55 - (word * 7 + line * 3) % 20, 12);
        }
        text->setY(-280 + line * 40);
        form->addChild(text);
    }
    stage->addChild(form);
    controls.push_back(form);
    // Stickers over the pages.
    for (int i = 0; i < 8; ++i) {
        auto sticker = std::make_shared<rt::Sprite>();
        drawControl(sticker->graphics(), 64, 64, 0xFFEE88, 0xFFCC00);
        // Stickers are added after the panel and lie over it: number 2, centred at 500,700, covers
        // part of the panel's left edge near 490, so a panel move involves blending there too.
        sticker->setPosition(200 + i * 150, 300 + (i % 3) * 200);
        if (i % 2 == 0) sticker->setFilters({std::make_shared<rt::DropShadowFilter>(4, 45, 0, 0.5, 6, 6, 1, 2)});
        stage->addChild(sticker);
        controls.push_back(sticker);
    }
    // The first button, which has a filter because 0 % 3 is 0. ControlArea repeats its size and
    // position by hand, so keep them in step.
    shadowed = controls.front();
}

Scene& scene() {
    static Scene s;
    return s;
}

Scene& standInScene() {
    static Scene s(true);
    return s;
}

// Kept between calls because a partial paint leaves the pixels outside its region as they were.
QImage& screen() {
    static QImage image(kStageW, kStageH, QImage::Format_ARGB32_Premultiplied);
    return image;
}

void repaint(rt::Stage& stage) {
    QPainter p(&screen());
    stage.paint(p, stage.changedRegion());
}

// The caller keeps the counter; its parity alternates the lower colour, so successive calls with
// one counter never draw the same look twice running.
void changeControl(Scene& s, int& flip) {
    drawControl(s.shadowed->graphics(), 72, 56, 0xEFEFEF, (++flip % 2) ? 0x7AB500 : 0x99CC00);
}

void movePanel(Scene& s, int& step) {
    // Whole pixels back and forth, as a drag over the page.
    s.panel->setX(700 + ((++step % 2) ? 24 : 0));
}

ControlArea::ControlArea() {
    stage->setStageSize(kStageW, kStageH);
    for (int i = 0; i < 2; ++i) {
        auto bitmap = std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(full.pages[i]), true);
        bitmap->setScaleX(kPageScale);
        bitmap->setScaleY(kPageScale);
        bitmap->setX(i * kPageW * kPageScale);
        stage->addChild(bitmap);
    }
    auto bar = std::make_shared<rt::Sprite>();
    bar->setPosition(0, kStageH - 90);
    bar->graphics().beginFill(0x333333, 0.85);
    bar->graphics().drawRect(0, 0, kStageW, 90);
    stage->addChild(bar);
    drawControl(control->graphics(), 72, 56, 0xEFEFEF, 0x99CC00);
    control->setPosition(60, 45);
    // Taken from the real button so that the filter work is the same on both stages.
    control->setFilters(full.shadowed->filters());
    bar->addChild(control);
    repaint(*stage);
    // The area as the real stage reports it for one change.
    repaint(*full.stage);
    int f = 0;
    changeControl(full, f);
    // Must be read between the change and the next repaint. The repaint before the change keeps
    // earlier changes out of the area; the one after leaves nothing pending on the shared scene.
    area = full.stage->changedRegion();
    repaint(*full.stage);
}

void ControlArea::change() {
    drawControl(control->graphics(), 72, 56, 0xEFEFEF, (++flip % 2) ? 0x7AB500 : 0x99CC00);
    QPainter p(&screen());
    // Paints the area recorded from the full scene, not this stage's own changed region, so both
    // sides of the comparison cover the same pixels.
    stage->paint(p, area);
}

ControlArea& controlArea() {
    static ControlArea a;
    return a;
}

// Separate from screen(), so whole frames do not overwrite the picture that partial paints build
// on.
QImage& target() {
    static QImage image(kStageW, kStageH, QImage::Format_ARGB32_Premultiplied);
    return image;
}

void drawFloor(Scene& s) {
    QPainter p(&target());
    p.fillRect(QRect(0, 0, kStageW, kStageH), Qt::white);
    // Without this hint Qt scales by nearest neighbour, which is less work and would lower the
    // floor.
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int i = 0; i < 2; ++i) {
        // Replaces the previous transform instead of adding to it, so the second page is offset by
        // 1152 from the image's left edge and scaled once.
        p.setTransform(QTransform(kPageScale, 0, 0, kPageScale, i * kPageW * kPageScale, 0));
        p.drawImage(QPointF(0, 0), s.pages[i]);
    }
}

} // namespace bench
