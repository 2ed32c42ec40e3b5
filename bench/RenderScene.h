#pragma once

// The scene the render benchmark draws: a landscape spread of two
// 1536x2048 page bitmaps scaled to fit a 2048x1536 stage side by side, with
// a toolbar of 24 gradient buttons, a shadowed form, stickers and a cached
// panel over them.
#include "runtime/display/Bitmap.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"

#include <QImage>
#include <QRegion>

#include <memory>
#include <vector>

namespace bench {

constexpr int kStageW = 2048, kStageH = 1536;
constexpr int kPageW = 1536, kPageH = 2048;
constexpr double kPageScale = double(kStageH) / kPageH;

void drawControl(rt::Graphics& g, double w, double h, rt::Rgb top, rt::Rgb bottom);

struct Scene {
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    std::vector<std::shared_ptr<rt::Sprite>> controls;
    std::shared_ptr<rt::Sprite> shadowed;     // the one that changes
    std::shared_ptr<rt::DisplayObject> panel; // the one that moves
    std::vector<std::shared_ptr<rt::Bitmap>> pageBitmaps;
    QImage pages[2];

    // standIn: the panel is a plain bitmap of what it shows.
    explicit Scene(bool standIn = false);
};

Scene& scene();
Scene& standInScene();

// The screen as the host keeps it between paints, and a frame's target.
QImage& screen();
QImage& target();

// What the host does after a frame: paint only what changed.
void repaint(rt::Stage& stage);
void changeControl(Scene& s, int& flip);
void movePanel(Scene& s, int& step);
// The two bare page bitmaps with QPainter: the floor of a full frame.
void drawFloor(Scene& s);

// The area one control's change repaints, alone: a stage holding only what
// lies there (the pages, the toolbar strip and that control), where the
// control changes the same way and that area is painted.
struct ControlArea {
    ControlArea();
    void change();

    Scene& full = scene();
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    std::shared_ptr<rt::Sprite> control = std::make_shared<rt::Sprite>();
    QRegion area;
    int flip = 0;
};

ControlArea& controlArea();

} // namespace bench
