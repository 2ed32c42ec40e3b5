#pragma once

#include "runtime/core/Scheduler.h"
#include "runtime/display/Stage.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace rt::test {

// A fresh manual clock and a stage of a given size per test.
class DisplayFixture : public ::testing::Test {
protected:
    void SetUp() override { Scheduler::instance().resetManual(); }

    std::shared_ptr<Stage> makeStage(int w = 200, int h = 200, Rgb color = 0xFFFFFF) {
        auto s = std::make_shared<Stage>();
        s->setStageSize(w, h);
        s->setColor(color);
        return s;
    }
};

inline int channel(QRgb c, int shift) { return (c >> shift) & 0xFF; }

// Straight-alpha ARGB of a pixel of a rendered image.
inline QRgb pixelAt(const QImage& image, int x, int y) { return image.pixel(x, y); }

// Colours within a tolerance per channel.
inline ::testing::AssertionResult near(QRgb actual, QRgb expected, int tolerance = 2) {
    for (int shift : {24, 16, 8, 0}) {
        if (std::abs(channel(actual, shift) - channel(expected, shift)) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "0x" << actual << " is not within " << std::dec << tolerance << " of 0x"
                   << std::hex << expected;
    }
    return ::testing::AssertionSuccess();
}

} // namespace rt::test
