/*
 * Tests the ground, which places an interface, a system and a dialog layer around the
 * application's root on the stage and paints the theme's background beneath them. The fixture puts
 * the root on the stage, starts the ground and hands it a theme manager; a test that wants a
 * background then loads a style and runs a render pass. Layer order is read from child names, and
 * painting from pixels of the rendered image. The ground is reached without an instance, so it is
 * finalized after each fixture test to keep one session out of the next.
 */
#include "../framework/theme/ThemeTestSupport.h"
#include "../theme/FakeStyleSource.h"

#include "app/ground.h"
#include "framework/core/ProgrammingError.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/graphics/GraphicsLibrary.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/testing/TestDriver.h"
#include "theme/ThemeManager.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Names come in child order, index 0 being the lowest, so a comparison checks the stacking as well
// as who is there.
std::vector<std::string> childNames(const rt::Stage& stage) {
    std::vector<std::string> out;
    for (const auto& child : stage.children()) out.push_back(child->name());
    return out;
}

std::shared_ptr<rt::Sprite> named(const std::string& name) {
    auto s = std::make_shared<rt::Sprite>();
    s->setName(name);
    return s;
}

// A solid 40x40 square at (x, y) that takes presses.
std::shared_ptr<rt::Sprite> square(const std::string& name, double x, double y) {
    auto s = named(name);
    // Solid black, so that a rendered pixel of the square cannot be taken for the theme's light
    // background or the white stage.
    s->graphics().beginFill(0x000000);
    s->graphics().drawRect(0, 0, 40, 40);
    s->graphics().endFill();
    s->setPosition(x, y);
    return s;
}

// Both values go into the markup as given, without checks, which lets a test pass an alpha that is
// no number.
XmlDocument backgroundStyle(const std::string& color, const std::string& alpha) {
    return theme_test::parse("<style><head/><body><background><style id=\"bg\" type=\"fill\"><color color=\"" + color +
                             "\" alpha=\"" + alpha + "\"/></style></background></body></style>");
}

// Drops the alpha byte: an opaque 0xFFDCE3EA is compared as 0xDCE3EA.
unsigned rgbAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

// A stage with the application's root already on it, as at start-up, and
// a theme manager whose style document the test hands in.
struct GroundStage : ::testing::Test {
    rt::TestDriver driver{200, 150};
    std::shared_ptr<rt::Sprite> appRoot = named("appRoot");
    theme_test::LogCapture capture;
    rt::GraphicsLibrary graphics;
    std::shared_ptr<FakeStyleSource> source = std::make_shared<FakeStyleSource>();
    // Built from the source, log and graphics library above. Members are created in order of
    // declaration and destroyed in reverse, so it must stay below all three.
    std::shared_ptr<ThemeManager> themes = std::make_shared<ThemeManager>(source, capture.log, graphics);

    void SetUp() override {
        // The root has to be there before init, as the layers are placed around what the stage
        // already holds.
        driver.stage().addChild(appRoot);
        ground::init(driver.stagePtr());
        ground::setThemeManager(themes);
    }
    void TearDown() override { ground::finalize(); }

    // Loading puts a request to the fake source, and the test answers the latest one itself. The
    // index is the request count less one, so loading again in the same test answers the new
    // request and not an old one.
    void loadTheme(XmlDocument style) {
        themes->loadTheme("calmblue");
        source->answer(source->requests.size() - 1, std::move(style));
    }
    // The stage is invalidated first so that its render event is due in this pass; the picture is
    // taken after the pass and shows what the listeners drew.
    QImage renderPass() {
        driver.stage().invalidate();
        driver.runRenderPass();
        return driver.render();
    }
};

} // namespace

TEST_F(GroundStage, LayersLieAroundWhatWasOnTheStage) {
    EXPECT_EQ(childNames(driver.stage()),
              (std::vector<std::string>{"interfaceLayer", "appRoot", "systemLayer", "dialogLayer"}));

    auto screen = ground::addChild(named("screen"));
    auto console = ground::addSystemChild(named("console"));
    auto bubble = ground::addDialogChild(named("bubble"));
    auto inner = std::make_shared<rt::Sprite>();
    // The bubble comes back as a more general type and needs the cast before it can take a child.
    // The inner sprite is then a grandchild of the dialog layer.
    std::static_pointer_cast<rt::Sprite>(bubble)->addChild(inner);
    EXPECT_EQ(screen->parent()->name(), "interfaceLayer");
    EXPECT_EQ(console->parent()->name(), "systemLayer");
    EXPECT_EQ(bubble->parent()->name(), "dialogLayer");

    // "Anywhere inside" reaches descendants; each layer answers only for itself.
    EXPECT_TRUE(ground::contains(screen));
    EXPECT_FALSE(ground::contains(bubble));
    EXPECT_TRUE(ground::containsDialog(bubble));
    EXPECT_TRUE(ground::containsDialog(inner));
    EXPECT_FALSE(ground::containsDialog(screen));
    // The root is on the stage but in none of the layers, so being on the stage is not enough.
    EXPECT_FALSE(ground::containsDialog(appRoot));
    // Null is answered with false rather than an exception.
    EXPECT_FALSE(ground::contains(nullptr));

    // The bookshelf screen goes in at index 0, beneath the reading screen.
    auto shelf = ground::addChildAt(named("shelf"), 0);
    // Inserting at 0 moves the screen from index 0 to 1; taking the shelf out again moves it back.
    EXPECT_EQ(ground::getChildAt(0), shelf);
    EXPECT_EQ(ground::getChildAt(1), screen);
    EXPECT_EQ(ground::removeChildAt(0), shelf);
    EXPECT_EQ(ground::removeChild(screen), screen);
    EXPECT_FALSE(ground::contains(screen));
    EXPECT_EQ(ground::removeDialogChild(bubble), bubble);
    // The inner sprite is still the bubble's child, but it left the layer together with the
    // bubble.
    EXPECT_FALSE(ground::containsDialog(inner));
}

TEST_F(GroundStage, TellsSizePointerAndFrameRates) {
    EXPECT_EQ(ground::stage(), driver.stagePtr());
    // Changed after init, so the values below must come from the stage as it is now and not from
    // the 200 by 150 it started with.
    driver.stage().setStageSize(320, 240);
    EXPECT_EQ(ground::stageWidth(), 320);
    EXPECT_EQ(ground::stageHeight(), 240);
    driver.pointerMove(12, 34);
    EXPECT_EQ(ground::mouseX(), 12);
    EXPECT_EQ(ground::mouseY(), 34);
    driver.stage().setFrameRate(30);
    EXPECT_EQ(ground::frameRate(), 30);
    // Stays at 60 although the stage now runs at 30: the logical rate does not follow the stage's.
    EXPECT_EQ(ground::logicalFrameRate(), 60u);
}

TEST_F(GroundStage, LayersPassPressesOnTheirOwnDrawingToTheStage) {
    // The background must be drawn before the clicks, since the first one is meant to land on it.
    loadTheme(theme_test::sampleStyle());
    renderPass();
    auto button = ground::addChild(square("button", 100, 100));
    auto bubble = ground::addDialogChild(square("bubble", 10, 10));
    std::vector<std::string> targets;
    driver.stage().addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, "down"}, [&](rt::Event& e) {
        auto* target = dynamic_cast<rt::DisplayObject*>(e.target());
        // A press on a layer's own drawing has to name the stage as its target; the layer's name
        // in this list would be a failure.
        targets.push_back(target == &driver.stage() ? "stage" : target->name());
    });
    // The application's root, between the layers, shows over the screens.
    appRoot->addChild(square("progress", 120, 110));
    // The progress square covers x from 120 and y from 110, overlapping the button's 100 to 140.
    // The points used below, 105, 105 and 110, 110, lie left of it, so they meet the button alone.
    QImage image = renderPass();
    image.save("/tmp/ground-layers.png");
    EXPECT_EQ(rgbAt(image, 60, 120), 0xDCE3EAu);
    EXPECT_EQ(rgbAt(image, 105, 105), 0x000000u);
    driver.click(60, 120);  // the background, over the whole stage
    driver.click(110, 110); // a screen's child of the interface layer
    driver.click(20, 20);   // a bubble
    EXPECT_EQ(targets, (std::vector<std::string>{"stage", "button", "bubble"}));
    // The listener writes to a local list by reference, so it has to go before the test returns.
    driver.stage().removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, "down"});
}

TEST_F(GroundStage, NothingIsDrawnBeforeATheme) {
    driver.runFrame(); // the first resize
    driver.stage().setStageSize(240, 160);
    QImage image = renderPass();
    EXPECT_EQ(rgbAt(image, 5, 5), 0xFFFFFFu);
    EXPECT_TRUE(driver.stage().getChildByName("interfaceLayer") != nullptr);
    // White pixels alone could also come from a white fill; empty graphics show that nothing was
    // drawn at all.
    EXPECT_TRUE(std::static_pointer_cast<rt::Sprite>(driver.stage().getChildByName("interfaceLayer"))
                    ->graphics()
                    .isEmpty());
    // Having no theme yet is an ordinary state and leaves nothing in the log.
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(GroundStage, BackgroundIsTheThemesFillOverTheWholeStage) {
    loadTheme(theme_test::sampleStyle());
    QImage image = renderPass();
    image.save("/tmp/ground-background.png");
    // The solid fill "bg", not the gradient of the same id: top and bottom alike.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{100, 75}, std::pair{199, 149}})
        EXPECT_EQ(rgbAt(image, x, y), 0xDCE3EAu) << x << "," << y;

    // A bigger stage is covered at once by its resize.
    driver.stage().setStageSize(400, 300);
    // A plain frame without invalidating the stage, so the larger fill must come from the resize
    // itself. The point 399, 299 lies well outside the old 200 by 150.
    driver.runFrame();
    image = driver.render();
    image.save("/tmp/ground-background-resized.png");
    EXPECT_EQ(rgbAt(image, 399, 299), 0xDCE3EAu);
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(GroundStage, BackgroundTakesColourAndAlpha) {
    struct Case {
        const char* color;
        const char* alpha;
        unsigned expected; // over the white stage
    };
    const Case cases[] = {
        {"0x336699", "1", 0x336699u},
        {"0x000000", "0.5", 0x7F7F7Fu},
        {"0xFF0000", "0", 0xFFFFFFu},
        {"0x000000", "none", 0xFFFFFFu}, // no number: nothing visible
    };
    for (const Case& c : cases) {
        // Each load replaces the fill before it. The clear red row follows a grey one, so a fill
        // left standing would show up as grey instead of white.
        loadTheme(backgroundStyle(c.color, c.alpha));
        QImage image = renderPass();
        unsigned got = rgbAt(image, 50, 50);
        // Blending may round either way.
        for (int shift : {0, 8, 16}) {
            // Compares one colour channel at a time. Black at 0.5 over white is 127.5, which may
            // come out as 127 or 128; against the expected 0x7F, which is 127, both are within 1.
            int diff = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((c.expected >> shift) & 0xFF);
            EXPECT_LE(std::abs(diff), 1) << c.color << " " << c.alpha << " got " << std::hex << got;
        }
    }
}

TEST_F(GroundStage, FinalizeTakesEverythingOffTheStage) {
    loadTheme(theme_test::sampleStyle());
    renderPass();
    // Index 0 is the interface layer. A weak pointer lets the test see that finalize gives up the
    // last reference to it and does not merely take it off the stage.
    std::weak_ptr<rt::DisplayObject> oldLayer = driver.stage().getChildAt(0);
    ground::finalize();
    EXPECT_EQ(childNames(driver.stage()), std::vector<std::string>{"appRoot"});
    EXPECT_FALSE(driver.stage().hasEventListener("resize"));
    EXPECT_FALSE(driver.stage().hasEventListener("render"));
    EXPECT_TRUE(oldLayer.expired());
    EXPECT_FALSE(ground::inited());
    ground::finalize(); // again: nothing more to do
    EXPECT_EQ(childNames(driver.stage()), std::vector<std::string>{"appRoot"});

    EXPECT_THROW(ground::addChild(named("late")), ProgrammingError);
    // Queries throw as well: without a session there is no layer to answer for, and false would
    // hide the missing init.
    EXPECT_THROW(ground::containsDialog(named("late")), ProgrammingError);
    EXPECT_THROW(ground::stageWidth(), ProgrammingError);
    EXPECT_EQ(rgbAt(renderPass(), 5, 5), 0xFFFFFFu);

    // The next session builds new layers; an init without finalize does not
    // stack a second set.
    ground::init(driver.stagePtr());
    ground::init(driver.stagePtr());
    EXPECT_EQ(childNames(driver.stage()),
              (std::vector<std::string>{"interfaceLayer", "appRoot", "systemLayer", "dialogLayer"}));
    // The theme manager is the session's: the new one must be given again.
    EXPECT_EQ(rgbAt(renderPass(), 5, 5), 0xFFFFFFu);
    // The manager still has the theme loaded earlier, so handing it over is enough to bring the
    // background back without a new request.
    ground::setThemeManager(themes);
    EXPECT_EQ(rgbAt(renderPass(), 5, 5), 0xDCE3EAu);
}

// Stands outside the fixture because here the stage has to be destroyed before finalize is called.
TEST(GroundTest, AStageGoneFirstLeavesFinalizeSafe) {
    {
        // The driver and its stage end with this block, while the ground's session has not been
        // finalized.
        rt::TestDriver driver(50, 50);
        ground::init(driver.stagePtr());
    }
    // Turns false by itself, so the ground neither keeps the stage alive nor counts a dead one as
    // a session.
    EXPECT_FALSE(ground::inited());
    EXPECT_THROW(ground::addSystemChild(named("console")), ProgrammingError);
    ground::finalize();
}
