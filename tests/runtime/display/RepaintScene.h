#pragma once

// A sample scene and random scripts of changes over it, for checking partial
// repaints against whole ones.
#include "runtime/display/BitmapData.h"
#include "runtime/display/Shape.h"
#include "runtime/display/SimpleButton.h"
#include "runtime/display/Stage.h"
#include "runtime/text/TextField.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace rt::test {

constexpr int kRepaintW = 320, kRepaintH = 240;

// A gradient ground, a shadowed card with text and a cached badge, a button
// with an inner shadow, a mitred star, a hairline wave, a masked bitmap and
// a greyed one, a turned and scaled group with a masked child, a cached
// group, a button symbol. Everything that can change is listed.
struct RepaintScene {
    explicit RepaintScene(Stage& stage);

    std::vector<std::shared_ptr<DisplayObject>> objects;             // anything but the stage
    std::vector<std::shared_ptr<DisplayObjectContainer>> containers; // the stage too
    std::vector<std::shared_ptr<Shape>> masks;                       // used only as masks
    std::vector<std::shared_ptr<TextField>> texts;
    std::vector<std::shared_ptr<BitmapData>> pixels;
    std::vector<std::shared_ptr<SimpleButton>> buttons;

    template <class T> std::shared_ptr<T> keep(std::shared_ptr<T> o) {
        objects.push_back(o);
        if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(o)) containers.push_back(c);
        if (auto t = std::dynamic_pointer_cast<TextField>(o)) texts.push_back(t);
        return o;
    }
};

// Seeded random changes of every kind: move, resize, turn, recolour, add
// (new or taken off before), remove, reorder, mask, alpha, filter, text,
// cache, visibility, a button's press.
class RepaintScript {
public:
    RepaintScript(RepaintScene& scene, unsigned seed) : s_(scene), rng_(seed) {}

    // Makes one change; says which, for a failure message.
    std::string step();

private:
    std::size_t pick(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    double real(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    bool coin() { return pick(2) == 1; }
    Rgb colour() { return Rgb(std::uniform_int_distribution<std::uint32_t>(0, 0xFFFFFF)(rng_)); }

    RepaintScene& s_;
    std::mt19937 rng_;
};

} // namespace rt::test
