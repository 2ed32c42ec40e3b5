/*
 * Builds a scene that mixes gradients, filters, masks, cached sprites, text and bitmaps, then
 * changes it one random step at a time. The constructor registers most of what it makes through
 * keep(), which sorts objects into the lists that the script later picks from. step() draws a kind
 * of change and a victim from those lists, applies the change and returns a short description.
 * Both work on the same lists: a step may add new shapes to them or strike removed objects out.
 */
#include "RepaintScene.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/ColorMatrixFilter.h"
#include "runtime/display/DropShadowFilter.h"
#include "runtime/display/SimpleButton.h"
#include "runtime/display/Sprite.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace rt::test {

namespace {

constexpr int kW = kRepaintW, kH = kRepaintH;

// The rectangle is drawn at x, y in the shape's own coordinates and the shape stays at 0, 0, so a
// later turn or resize pivots on that origin, not on the rectangle's corner.
std::shared_ptr<Shape> rectShape(double x, double y, double w, double h, Rgb colour, double alpha = 1) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(colour, alpha);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

std::shared_ptr<TextField> label(const std::string& text, double x, double y) {
    auto t = std::make_shared<TextField>();
    TextFormat f;
    f.font = "Arial";
    f.size = 13;
    f.color = 0x223344;
    // Set before the text, so the format is already in place when the text arrives.
    t->setDefaultTextFormat(f);
    t->setSelectable(false);
    t->setWidth(120);
    t->setHeight(22);
    t->setText(text);
    t->setPosition(x, y);
    return t;
}

} // namespace

RepaintScene::RepaintScene(Stage& stage) {
    // The stage is listed as a container but not in objects, so scripts can add children to it but
    // never move, mask or remove it. The list shares ownership, so the scene also keeps the stage
    // alive.
    containers.push_back(std::static_pointer_cast<DisplayObjectContainer>(stage.self()));
    // Added first, so it lies behind everything and gives the whole 320x240 area a gradient.
    auto ground = keep(std::make_shared<Shape>());
    ground->graphics().beginGradientFill(GradientType::Radial, {0xFFFFFF, 0xB8C8D8}, {1, 1}, {0, 255},
                                         Matrix::gradientBox(300, 300, 0, 10, -30));
    ground->graphics().drawRect(0, 0, kW, kH);
    stage.addChild(ground);

    auto card = keep(std::make_shared<Sprite>());
    // Fractions of a pixel, so the card's edges fall between pixels. Its shadow also paints
    // outside the outline, and a repaint has to include that rim.
    card->setPosition(20.5, 18.25);
    card->graphics().lineStyle(1, 0x8BB714);
    card->graphics().beginGradientFill(GradientType::Linear, {0xEFEFEF, 0x99CC00}, {1, 1}, {1, 255},
                                       Matrix::gradientBox(160, 100, M_PI / 2));
    card->graphics().drawRoundRect(0, 0, 160, 100, 18);
    card->graphics().endFill();
    card->setFilters({std::make_shared<DropShadowFilter>(4, 45, 0x000000, 0.5, 6, 6, 1, 2)});
    stage.addChild(card);
    card->addChild(keep(label("Chapter one", 10, 8)));
    auto badge = keep(std::make_shared<Sprite>());
    badge->graphics().beginFill(0xCC3333);
    badge->graphics().drawCircle(0, 0, 12);
    badge->setPosition(135, 70);
    // A cached sprite inside a filtered one: a change to the white square has to refresh the
    // badge's cache and the card's shadowed picture.
    badge->setCacheAsBitmap(true);
    card->addChild(badge);
    badge->addChild(keep(rectShape(-4, -4, 8, 8, 0xFFFFFF)));

    auto button = keep(std::make_shared<Sprite>());
    button->setPosition(250, 40);
    // Drawn around its own origin, from -40 to 40 and -15 to 15, so turns and resizes work about
    // the middle. The gradient box is shifted by the same amounts to match.
    button->graphics().beginGradientFill(GradientType::Linear, {0xEFEFEF, 0x7AB500}, {1, 1}, {1, 255},
                                         Matrix::gradientBox(80, 30, M_PI / 2, -40, -15));
    button->graphics().drawRoundRect(-40, -15, 80, 30, 18);
    button->setFilters({std::make_shared<DropShadowFilter>(2, 296, 0x000000, 0.79, 3, 3, 0.7, 1, true)});
    stage.addChild(button);
    button->addChild(keep(label("Go", -10, -10)));

    auto star = keep(std::make_shared<Shape>());
    star->setPosition(80, 170);
    star->graphics().lineStyle(4, 0x884400, 1, CapsStyle::Round, JointStyle::Miter, 3);
    star->graphics().beginFill(0xFFCC00);
    // Eleven points 36 degrees apart, with radius 34 for even i and 12 for odd. Point 0 is at the
    // top, (0, -34), and point 10 lands there again, which closes the outline.
    for (int i = 0; i <= 10; ++i) {
        double r = (i % 2) ? 12 : 34, a = -M_PI / 2 + i * M_PI / 5;
        if (i == 0) star->graphics().moveTo(r * std::cos(a), r * std::sin(a));
        else star->graphics().lineTo(r * std::cos(a), r * std::sin(a));
    }
    star->graphics().endFill();
    star->setRotation(10);
    stage.addChild(star);

    auto wave = keep(std::make_shared<Shape>());
    wave->graphics().lineStyle(0, 0x3366CC);
    wave->graphics().moveTo(150, 150);
    // Four arcs, each 20 wide, running from x 150 to 230. Control points lie 15 above or below y
    // 150, but a quadratic curve reaches only half way to them, so the wave stays between 142.5
    // and 157.5.
    for (int i = 0; i < 4; ++i) wave->graphics().curveTo(160 + i * 20, i % 2 ? 165 : 135, 170 + i * 20, 150);
    stage.addChild(wave);

    auto checker = std::make_shared<BitmapData>(48, 48, false, 0xFFFFFF);
    // Cells of 6 pixels; those with an odd cell sum get a colour that varies with x and y, the
    // rest stay white. Pixel (6, 0) becomes 0x1E00C0. The largest factor, 47 * 5 = 235, still fits
    // in a byte.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (((x / 6) + (y / 6)) % 2) checker->setPixel(x, y, (x * 5) << 16 | (y * 5) << 8 | 0xC0);
    pixels.push_back(checker);
    auto picture = keep(std::make_shared<Bitmap>(checker, true));
    picture->setPosition(200, 150);
    picture->setScaleX(1.25);
    stage.addChild(picture);
    // Not passed to keep(), so scripts reach it only through masks. It is the picture's sibling,
    // so moving the picture shifts it under a lens that stays put.
    auto lens = std::make_shared<Shape>();
    lens->graphics().beginFill(0, 0);
    lens->graphics().drawCircle(230, 180, 26);
    masks.push_back(lens);
    stage.addChild(lens);
    picture->setMask(lens);

    auto grey = keep(std::make_shared<Bitmap>(checker));
    grey->setPosition(262, 180);
    // The three colour rows hold the same weights, which add up to 1, so each pixel becomes grey
    // and white stays white. The last row leaves alpha alone.
    grey->setFilters({std::make_shared<ColorMatrixFilter>(ColorMatrixFilter::Matrix{
        0.3086, 0.6094, 0.082, 0, 0, 0.3086, 0.6094, 0.082, 0, 0, 0.3086, 0.6094, 0.082, 0, 0, 0, 0, 0, 1, 0})});
    stage.addChild(grey);

    auto group = keep(std::make_shared<Sprite>());
    group->setPosition(150, 60);
    group->setRotation(-15);
    // Unequal scales, so a child that a script turns inside the group comes out sheared as well.
    group->setScaleX(0.8);
    group->setScaleY(1.3);
    stage.addChild(group);
    group->addChild(keep(rectShape(0, 0, 30, 20, 0x3366AA, 0.8)));
    group->addChild(keep(rectShape(20, 10, 25, 25, 0xAA6633)));
    auto clipped = keep(rectShape(-10, 30, 60, 30, 0x339966));
    group->addChild(clipped);
    // Lies inside the group and so turns and scales with it. Of clipped, which spans -10 to 50 by
    // 30 to 60, only 0 to 30 by 35 to 55 shows.
    auto window = rectShape(0, 35, 30, 20, 0);
    masks.push_back(window);
    group->addChild(window);
    clipped->setMask(window);

    auto cached = keep(std::make_shared<Sprite>());
    cached->setPosition(30.5, 200.5);
    cached->setCacheAsBitmap(true);
    cached->graphics().lineStyle(2, 0x222222);
    cached->graphics().beginFill(0xDDEEFF);
    cached->graphics().drawRoundRect(0, 0, 90, 30, 10);
    stage.addChild(cached);
    // The label's box runs from x 6 to 126, past the 90-wide plate, so the cached area must be
    // larger than the plate itself.
    cached->addChild(keep(label("cached", 6, 4)));
    cached->addChild(keep(rectShape(70, 5, 12, 20, 0x884488)));

    // A button symbol whose pressed look casts a shadow.
    auto up = rectShape(0, 0, 40, 24, 0x6688AA);
    auto down = std::make_shared<Sprite>();
    down->graphics().beginGradientFill(GradientType::Linear, {0x334455, 0x99AABB}, {1, 1}, {0, 255},
                                       Matrix::gradientBox(40, 24, M_PI / 2));
    down->graphics().drawRoundRect(0, 0, 40, 24, 8);
    down->setFilters({std::make_shared<DropShadowFilter>(4, 45, 0, 0.7, 3, 3)});
    // The pressed look is the only one that differs. The looks are not registered with keep(), so
    // scripts change them only by switching the button's state.
    auto symbol = keep(std::make_shared<SimpleButton>(up, up, down, up));
    symbol->setPosition(150.5, 200);
    stage.addChild(symbol);
    buttons.push_back(symbol);

    // Loose masks, for the scripts to hand out.
    masks.push_back(rectShape(0, 0, 80, 60, 0));
    auto round = std::make_shared<Shape>();
    round->graphics().beginFill(0);
    round->graphics().drawEllipse(-20, -10, 90, 50);
    masks.push_back(round);
}

// Random draws come from one generator, so a seed repeats a run only while the number and order of
// draws stay the same. A new kind or one more coin() changes what existing seeds do from there on.
std::string RepaintScript::step() {
    static const char* kinds[] = {"move", "resize", "recolour", "add", "remove", "reorder", "mask",
                                  "alpha", "filter", "text", "cache", "visible", "turn", "press"};
    std::string kind = kinds[pick(std::size(kinds))];
    std::ostringstream what;
    what << kind;
    if (kind == "text") {
        // Nothing is ever taken out of texts, so it is never empty here. The field may be off the
        // stage at the time and is changed all the same.
        auto& t = s_.texts[pick(s_.texts.size())];
        static const char* words[] = {"", "page", "Zoom 120%", "a longer line of words", "ok"};
        if (coin()) t->setText(words[pick(std::size(words))]);
        else t->appendText(" more");
        return what.str();
    }
    if (kind == "press") {
        auto& b = s_.buttons[pick(s_.buttons.size())];
        // Toggles: a pressed button comes up, and one in another state goes down.
        b->showState(b->state() == ButtonState::Down ? ButtonState::Up : ButtonState::Down);
        return what.str();
    }
    if (kind == "add") {
        // Containers taken off the stage stay in this list, so a child may well be added to a tree
        // that is not shown.
        auto parent = s_.containers[pick(s_.containers.size())];
        // Something taken off before, with what it holds, or a new shape.
        std::shared_ptr<DisplayObject> o;
        // Looks through the whole list without stopping, so later objects win. With two loose
        // objects, the second is taken half the time, the first a quarter, and a new shape is made
        // in the remaining quarter.
        for (auto& candidate : s_.objects)
            if (!candidate->parent() && coin()) o = candidate;
        if (!o) {
            o = s_.keep(rectShape(0, 0, 8 + real(0, 40), 8 + real(0, 30), colour(), coin() ? 1 : 0.6));
            o->setPosition(real(-20, kW), real(-20, kH));
        }
        auto asContainer = std::dynamic_pointer_cast<DisplayObjectContainer>(o);
        // The chosen parent may lie inside o, and adding o there would close a loop. The step then
        // changes nothing and reports just "add".
        if (asContainer && asContainer->contains(parent.get())) return what.str();
        // The index runs from 0 to the number of children, where the last value means on top. The
        // count reported below already includes o.
        parent->addChildAt(o, int(pick(parent->numChildren() + 1)));
        what << " into a container of " << parent->numChildren();
        return what.str();
    }
    // A copy of the pointer, not a reference into the list: "remove" may erase the entry, and o
    // has to stay valid until the step ends.
    auto o = s_.objects[pick(s_.objects.size())];
    // The place in the current list. Numbers shift down after an erase, so the same number can
    // mean another object later in the run.
    what << " #" << (std::find(s_.objects.begin(), s_.objects.end(), o) - s_.objects.begin());
    if (kind == "move") {
        // Relative to where the object is, so repeated moves can carry it off the stage.
        o->setPosition(o->x() + real(-40, 40), o->y() + real(-30, 30));
        if (coin()) o->setX(std::round(o->x())); // whole-pixel moves too
    } else if (kind == "resize") {
        // Replaces the old scale instead of multiplying it, so repeated steps stay between 0.5 and
        // 1.6.
        o->setScaleX(real(0.5, 1.6));
        if (coin()) o->setScaleY(real(0.5, 1.6));
    } else if (kind == "turn") {
        o->setRotation(real(-45, 45));
    } else if (kind == "recolour") {
        if (auto sh = std::dynamic_pointer_cast<Shape>(o)) {
            // Read before clear(), which empties the drawing and with it the box. Any shape, the
            // star included, turns into a rectangle on its old box: a width of 30 becomes 18 to
            // 45, and neither side goes below 4.
            Rect b = sh->getRect(sh.get());
            sh->graphics().clear();
            if (coin()) sh->graphics().lineStyle(coin() ? 0 : 3, colour(), 1, CapsStyle::Square, JointStyle::Miter);
            sh->graphics().beginFill(colour(), coin() ? 1 : 0.5);
            sh->graphics().drawRect(b.x, b.y, std::max(4.0, b.width * real(0.6, 1.5)), std::max(4.0, b.height));
            sh->graphics().endFill();
        } else if (auto sp = std::dynamic_pointer_cast<Sprite>(o)) {
            // Clears only the sprite's own drawing; its children stay.
            sp->graphics().clear();
            sp->graphics().beginFill(colour());
            sp->graphics().drawRoundRect(0, 0, real(10, 100), real(10, 60), 12);
        } else if (!s_.pixels.empty()) {
            // Reached for objects that are neither Shape nor Sprite. The pixels are shared by the
            // masked picture and the grey one, so one fill has to repaint two places, whichever
            // object was picked.
            auto& data = s_.pixels.front();
            data->fillRect({real(0, 40), real(0, 40), 10, 10}, 0xFF000000u | colour());
        }
    } else if (kind == "remove") {
        // An object that is already loose is left alone. One erased from objects can still change
        // through containers or texts if it is listed there.
        if (auto* p = o->parent()) {
            p->removeChild(o);
            // Gone for good or put back somewhere later.
            if (coin()) std::erase(s_.objects, o);
        }
    } else if (kind == "reorder") {
        // Needs at least two children for a move to be possible. The index drawn may be the
        // present one, which leaves the order as it was.
        if (auto* p = o->parent(); p && p->numChildren() > 1) p->setChildIndex(o, int(pick(p->numChildren())));
    } else if (kind == "mask") {
        if (o->mask() && coin()) {
            o->setMask(nullptr);
        } else {
            // The mask may already clip another object, so this also tests a takeover. When it is
            // moved first, the object it clipped until now is affected too.
            auto m = s_.masks[pick(s_.masks.size())];
            if (coin()) m->setPosition(real(-30, 60), real(-30, 60));
            o->setMask(m);
        }
    } else if (kind == "alpha") {
        // Zero is among the values, so an object can vanish while still being in the tree.
        static const double alphas[] = {0, 0.3, 0.75, 1};
        o->setAlpha(alphas[pick(std::size(alphas))]);
    } else if (kind == "filter") {
        // No filter, an outer shadow of random distance and angle, an inner shadow, or a matrix
        // that swaps red and blue, so that 0xFF0000 becomes 0x0000FF.
        switch (pick(4)) {
        case 0: o->setFilters({}); break;
        case 1: o->setFilters({std::make_shared<DropShadowFilter>(real(0, 8), real(0, 360), 0, 0.6, 4, 4, 1, 2)}); break;
        case 2: o->setFilters({std::make_shared<DropShadowFilter>(3, 45, 0x000000, 0.8, 2, 2, 1, 1, true)}); break;
        default:
            o->setFilters({std::make_shared<ColorMatrixFilter>(ColorMatrixFilter::Matrix{
                0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0})});
        }
    } else if (kind == "cache") {
        // Toggled on whatever was picked, so caches also come and go on objects that have filters,
        // masks or children.
        o->setCacheAsBitmap(!o->cacheAsBitmap());
    } else if (kind == "visible") {
        o->setVisible(!o->visible());
    }
    return what.str();

}

} // namespace rt::test
