// The four built-in extensions as the toolbar sees them: type, control,
// icon and menu width, the players' single instances, and the icons'
// compiled-in pictures.
#include "../framework/display/UiTestSupport.h"

#include "app/CompiledGraphics.h"
#include "app/ExtensionGraphics.h"
#include "extensions/audioPlayer/UAudioPlayer.h"
#include "extensions/drawingTool/UDrawingTool.h"
#include "extensions/resourceTool/UResourceTool.h"
#include "extensions/videoPlayer/UVideoPlayer.h"
#include "framework/core/create.h"
#include "framework/display/ButtonAlignment.h"
#include "framework/display/ButtonType.h"
#include "framework/display/GraphicButton.h"
#include "framework/extensions/ExtensionControlType.h"
#include "framework/extensions/ExtensionType.h"
#include "framework/extensions/IExtensionControl.h"
#include "framework/extensions/IExtensionMenu.h"
#include "runtime/display/BitmapData.h"
#include "runtime/graphics/GraphicsLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using ui_test::UiSession;

// The table drives one pass per extension, and a menu width of 0 marks the row that has no toolbar
// control. The graphics are registered before an extension is made, because the last check demands
// that no lookup left a record in the session.
TEST(BuiltInExtensionsTest, TypesControlsIconsAndMenuWidths) {
    UiSession session;
    CompiledGraphics::registerAll();
    const struct {
        const char* name;
        std::function<std::shared_ptr<IExtension>()> make;
        const char* type;
        double menuWidth;
    } cases[] = {
        {"audio", [] { return create<UAudioPlayer>(""); }, ExtensionType::COMPATIBLE, 200},
        {"drawing", [] { return create<UDrawingTool>(""); }, ExtensionType::PAPER, 210},
        {"resource", [] { return create<UResourceTool>(""); }, ExtensionType::PAPER, 250},
        {"video", [] { return create<UVideoPlayer>(""); }, ExtensionType::WIDGET, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ext = c.make();
        EXPECT_EQ(ext->type(), c.type);
        EXPECT_FALSE(ext->running());
        // Without a control there is no menu or icon to ask for, so the video row ends here.
        if (c.menuWidth == 0) {
            EXPECT_EQ(ext->control(), nullptr);
            continue;
        }
        const auto control = ext->control();
        // ASSERT leaves the whole test, so a null control is not dereferenced below, but the rows
        // after it are not run either.
        ASSERT_TRUE(control);
        EXPECT_EQ(control->type(), ExtensionControlType::MENU);
        ASSERT_TRUE(control->menu());
        EXPECT_EQ(control->menu()->width(), c.menuWidth);
        EXPECT_EQ(control->menu()->style().node(), UIObject::themeStyle("extension.menu").node());
        const auto icon = control->icon();
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->type(), ButtonType::TOGGLE);
        EXPECT_EQ(icon->align(), ButtonAlignment::LEFT_TOP);
        // A toggle with an empty command sends nothing on a click, so whoever owns the icon has to
        // switch it.
        EXPECT_EQ(icon->command(), "");
        EXPECT_EQ(icon->width(), 50);
        EXPECT_EQ(icon->height(), 50);
    }
    // Every icon graphic was there.
    EXPECT_TRUE(session.newRecords().empty());
}

TEST(BuiltInExtensionsTest, ThePlayersNameTheirNewestInstanceWhileItLives) {
    UiSession session;
    CompiledGraphics::registerAll();
    auto firstAudio = create<UAudioPlayer>("");
    auto firstVideo = create<UVideoPlayer>("");
    EXPECT_EQ(UAudioPlayer::singleton(), firstAudio);
    EXPECT_EQ(UVideoPlayer::singleton(), firstVideo);
    // A new reading screen's players replace them.
    auto audio = create<UAudioPlayer>("");
    auto video = create<UVideoPlayer>("");
    EXPECT_EQ(UAudioPlayer::singleton(), audio);
    EXPECT_EQ(UVideoPlayer::singleton(), video);
    // Each reset drops the test's own reference; a singleton that held a strong one would keep the
    // player alive and still return it. firstAudio and firstVideo are still held here, so null
    // also shows that there is no return to an older player.
    audio.reset();
    video.reset();
    EXPECT_EQ(UAudioPlayer::singleton(), nullptr);
    EXPECT_EQ(UVideoPlayer::singleton(), nullptr);
}

TEST(BuiltInExtensionsTest, TheIconsAreCompiledInAt50By50WithALookPerState) {
    CompiledGraphics::registerAll();
    const auto& library = rt::GraphicsLibrary::instance();
    const auto names = ExtensionGraphics::names();
    // The fixed count keeps the loop below from passing on an empty or shortened list.
    ASSERT_EQ(names.size(), 9u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto data = library.createBitmapData(name);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->width(), 50);
        EXPECT_EQ(data->height(), 50);
        // Names with another prefix are done once their size is checked; the looks are compared
        // starting from the normal name.
        if (!name.starts_with("icon_normal_")) continue;
        // A glyph on nothing at rest, a plate under the pointer and while down.
        EXPECT_EQ(qAlpha(data->image().pixel(3, 25)), 0);
        // For example, icon_normal_audioPlayer leaves audioPlayer, which is then put after
        // icon_over_ and icon_down_.
        const std::string id = name.substr(std::string("icon_normal_").size());
        for (const char* state : {"icon_over_", "icon_down_"}) {
            auto other = library.createBitmapData(state + id);
            EXPECT_NE(other->image(), data->image());
            // Row 25 is half way down and column 4 close to the left edge, where the plate reaches
            // but the resting glyph does not.
            EXPECT_GT(qAlpha(other->image().pixel(4, 25)), 0);
        }
    }
    // The glyphs differ between the extensions.
    EXPECT_NE(library.createBitmapData("icon_normal_audioPlayer")->image(),
              library.createBitmapData("icon_normal_drawingTool")->image());
}

} // namespace
