/*
 * Checks the title bar's pictures as the graphics library hands them out: each listed name must be
 * a bitmap of the expected size, with the transparency its use needs. It also checks that a
 * picture that isn't part of the set is absent, and that two lookups of one name share no pixels.
 */
#include "app/CompiledGraphics.h"
#include "app/HousebarGraphics.h"
#include "runtime/display/BitmapData.h"
#include "runtime/graphics/GraphicsLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HousebarGraphicsTest, TheTitleBarsPicturesAreCompiledInAtTheirSizes) {
    CompiledGraphics::registerAll();
    // A second registration must be harmless, since the library is shared by the whole process.
    CompiledGraphics::registerAll();
    const auto& library = rt::GraphicsLibrary::instance();
    const auto names = HousebarGraphics::names();
    EXPECT_EQ(names.size(), 13u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(library.kindOf(name), rt::GraphicsLibrary::Kind::Bitmap);
        auto data = library.createBitmapData(name);
        ASSERT_NE(data, nullptr);
        if (name == HousebarGraphics::BACKGROUND) {
            EXPECT_EQ(data->height(), 30);
            // Opaque, so the stretched bar hides what lies beneath it.
            EXPECT_EQ(qAlpha(data->image().pixel(0, 15)), 255);
            continue;
        }
        EXPECT_EQ(data->width(), 20);
        EXPECT_EQ(data->height(), 20);
        // Cuts the state off the name to find its partner: "btn_home_nor" gives "btn_home", whose
        // hover picture is "btn_home_ro".
        const std::string stem = name.substr(0, name.rfind('_'));
        if (name.ends_with("_nor")) {
            // A glyph on nothing at rest; another look under the pointer.
            EXPECT_EQ(qAlpha(data->image().pixel(0, 0)), 0);
            EXPECT_NE(data->image(), library.createBitmapData(stem + "_ro")->image());
        }
    }
    EXPECT_FALSE(library.contains("btn_back_nor"));

    // Every lookup has pixels of its own.
    auto first = library.createBitmapData("btn_home_nor");
    // Painting one copy red must not show in the next lookup; shared pixels would make the two
    // images equal.
    first->mutableImage().fill(Qt::red);
    EXPECT_NE(library.createBitmapData("btn_home_nor")->image(), first->image());
}

} // namespace
