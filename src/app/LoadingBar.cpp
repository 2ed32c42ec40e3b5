/*
 * Builds the whole bar in its constructor: the track on the sprite's own graphics, with the
 * filling clip and the percentage field as children above it. Nothing here ties the two children
 * together, so whoever shows progress must set both the clip's frame and the text.
 */
#include "app/LoadingBar.h"

#include "runtime/display/MovieClip.h"
#include "runtime/text/TextField.h"

#include <algorithm>

namespace {

constexpr rt::Rgb FILL = 0x364395;
constexpr rt::Rgb TRACK = 0xDCE0EC;
constexpr double TRACK_TOP = 32;
constexpr double TRACK_HEIGHT = 8;

} // namespace

LoadingBar::LoadingBar() : pen_(std::make_shared<rt::MovieClip>()), text_(std::make_shared<rt::TextField>()) {
    auto& g = graphics();
    g.beginFill(TRACK);
    g.drawRoundRect(0, TRACK_TOP, WIDTH, TRACK_HEIGHT, TRACK_HEIGHT);
    g.endFill();

    // Frame k fills (k - 1) / (FRAMES - 1) of the track: empty first, full last.
    for (int k = 1; k <= FRAMES; ++k) {
        // WIDTH is a double, so nothing is truncated: frame 2 gives 320 / 49, about 6.5, and frame
        // 50 gives 320.
        const double w = WIDTH * (k - 1) / (FRAMES - 1);
        pen_->addFrame({{}, [w](rt::Graphics& pen) {
                            if (w <= 0) return;
                            pen.beginFill(FILL);
                            // Frame 2's 6.5 is widened to 8, the corner size, so the rounded ends
                            // keep their shape.
                            pen.drawRoundRect(0, 0, std::max(w, TRACK_HEIGHT), TRACK_HEIGHT, TRACK_HEIGHT);
                            pen.endFill();
                        }});
    }
    pen_->gotoAndStop(1);
    pen_->setName("pen");
    pen_->setY(TRACK_TOP);
    pen_->setMouseEnabled(false);

    text_->setName("text");
    text_->setDefaultTextFormat(
        rt::TextFormat{.font = "Arial", .size = 16, .color = FILL, .bold = true, .align = rt::TextAlign::Center});
    text_->setSelectable(false);
    text_->setMouseEnabled(false);
    text_->setWidth(WIDTH);
    text_->setHeight(24);
    text_->setText("0%");

    addChild(text_);
    addChild(pen_);
}
