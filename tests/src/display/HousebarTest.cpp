/*
 * Checks the title bar's movement, button layout, links, text and cleanup against a recording
 * platform. Each bar test builds a BarSession, changes the bar through its setters and show or
 * hide calls, then runs frames or a render pass before reading positions. A move sets the bar's
 * height at once from its target, while barY() follows frame by frame, so the two disagree during
 * a glide. Drag areas and opened addresses are collected in lists that the tests compare whole, so
 * an extra or missing report fails too.
 */
#include "HousebarTestSupport.h"

#include "display/HousebarButtonName.h"
#include "framework/display/GraphicButton.h"
#include "framework/events/FlowEvent.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using housebar_test::BarSession;

// Writes the areas as one string to compare, with "-" for an empty one: an empty area followed by
// the full branding bar gives "- 0,0,800x74". Fractions are cut off by the int casts.
std::string areas(const std::vector<rt::Rect>& list) {
    std::string out;
    for (const auto& a : list) {
        if (!out.empty()) out += " ";
        out += a.isEmpty() ? "-" : std::to_string(int(a.x)) + "," + std::to_string(int(a.y)) + "," +
                                       std::to_string(int(a.width)) + "x" + std::to_string(int(a.height));
    }
    return out;
}

// Frames until the glide lands, each frame's place checked against the
// eased step scaled to the frame rate.
int glide(BarSession& s, double target, double frameRate) {
    // At 60 frames a second a step covers 0.1 of the way left and lands from under 1 away; at 30
    // it covers 0.2 and lands from under 2. Going from -30 to 44, the first frame therefore
    // reaches -22.6 or -15.2.
    const double share = 0.1 * 60 / frameRate;
    const double snap = 1 * 60 / frameRate;
    double expected = s.bar->barY();
    for (int frame = 1; frame <= 200; ++frame) {
        const double left = target - expected;
        // The expected place is carried forward by itself, not read back from the bar, so small
        // errors in the bar's steps would add up and show.
        expected = std::abs(left) < snap ? target : expected + left * share;
        s.frames(1);
        EXPECT_NEAR(s.bar->barY(), expected, 1e-9) << "frame " << frame;
        // Exact equality works because the last step sets the target itself instead of easing
        // toward it.
        if (s.bar->barY() == target) return frame;
    }
    ADD_FAILURE() << "no landing";
    return -1;
}

TEST(HousebarTest, GlidesBetweenItsPositionsAndTellsItsTargetHeightAtOnce) {
    for (double frameRate : {60.0, 30.0}) {
        SCOPED_TRACE(frameRate);
        BarSession s(frameRate);
        // Before its first move the bar stands at 0 with no target.
        EXPECT_EQ(s.bar->barY(), 0);
        EXPECT_FALSE(s.bar->targetY());
        EXPECT_EQ(s.bar->height(), 30);

        // The reading screen hides it at once.
        s.bar->hide(false);
        // The bar is 30 high, so -30 puts it just above the stage. The height is the target plus
        // 30: 0 here, 30 for the plain bar and 74 for branding at 44.
        EXPECT_EQ(s.bar->barY(), -30);
        EXPECT_EQ(s.bar->height(), 0);
        EXPECT_EQ(areas(s.platform->areas), "-");

        // The bookshelf with branding: the height is final from the start.
        s.platform->areas.clear();
        s.bar->showBranding();
        EXPECT_EQ(s.bar->height(), 74);
        EXPECT_EQ(s.bar->barY(), -30);
        const int landed = glide(s, 44, frameRate);
        // The glide takes 42 frames at 60 and 18 at 30, so this rules out a jump. It also fails on
        // the -1 that glide() returns when the bar never lands.
        EXPECT_GT(landed, 10);
        // The drag area is emptied first, and the full one is reported for the bar's final place,
        // not for the places on the way.
        EXPECT_EQ(areas(s.platform->areas), "- 0,0,800x74");

        // A book opens: the plain bar.
        s.platform->areas.clear();
        s.bar->showHousebar();
        EXPECT_EQ(s.bar->height(), 30);
        glide(s, 0, frameRate);
        EXPECT_EQ(areas(s.platform->areas), "- 0,0,800x30");

        // Asked again for where it already goes: nothing moves, nothing is
        // reported.
        s.platform->areas.clear();
        s.bar->showHousebar();
        s.frames(3);
        EXPECT_EQ(s.bar->barY(), 0);
        EXPECT_TRUE(s.platform->areas.empty());
    }
}

TEST(HousebarTest, AMoveAskedForDuringAGlideReplacesItsTarget) {
    BarSession s;
    s.bar->hide(false);
    s.bar->showBranding();
    s.frames(5);
    // At once, mid-glide: the old glide must not carry the bar on.
    s.bar->hide(false);
    // Frames run after the jump, because a glide still alive would show itself only in them.
    s.frames(5);
    EXPECT_EQ(s.bar->barY(), -30);
    EXPECT_EQ(s.bar->height(), 0);
    s.bar->showBranding();
    // Five frames take the bar to 44 - 74 * 0.9^5, about 0.3. With the new target 0 it lands on
    // the next frame; under the old target it would move on to about 4.7.
    s.frames(5);
    s.bar->showHousebar();
    EXPECT_EQ(s.bar->height(), 30);
    glide(s, 0, 60);
}

TEST(HousebarTest, PacksTheVisibleButtonsFromTheRightEdge) {
    const struct {
        const char* name;
        std::string website, help;
        std::vector<std::pair<std::string, bool>> steps;
        std::map<std::string, double> expected;  // distance from the right edge
    } cases[] = {
        {"websiteWithoutHelp", "http://example.com/", "", {{"website", true}, {"help", true}}, {{"website", 21}}},
        {"bothLinks", "http://example.com/", "http://example.com/help/", {{"website", true}, {"help", true}},
         {{"help", 21}, {"website", 44}}},
        {"everyButton",
         "http://example.com/",
         "http://example.com/help/",
         {{"home", true}, {"website", true}, {"help", true}, {"minimize", true}, {"size", true}, {"close", true}},
         {{"close", 21}, {"size", 44}, {"minimize", 67}, {"help", 90}, {"website", 113}, {"home", 136}}},
        {"hiddenTakeNoPlace",
         "",
         "",
         {{"home", true}, {"close", true}, {"size", true}, {"size", false}, {"back", true}, {"Home", true}},
         {{"close", 21}, {"home", 44}}},
        {"noLinksNoLinkButtons", "", "", {{"website", true}, {"help", true}}, {}},
    };
    // Places start 21 from the right edge and go on in steps of 23. The order is fixed, whatever
    // the order of the calls: close stands rightmost even when home was enabled first. A link
    // button without an address stays hidden and takes no place, and unknown names such as "back"
    // or "Home" change nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BarSession s;
        s.bar->setWebsite(c.website);
        s.bar->setHelp(c.help);
        for (const auto& [name, visible] : c.steps) s.bar->setButtonEnabled(name, visible);
        std::map<std::string, double> shown;
        for (const char* name : {"home", "website", "help", "minimize", "size", "close"}) {
            auto b = s.bar->button(name);
            // Hidden buttons exist too, so a null here is a failure and not a button that is
            // switched off.
            ASSERT_NE(b, nullptr) << name;
            EXPECT_EQ(b->y(), 13);
            if (!b->visible()) continue;
            const rt::Point point = b->localToGlobal({0, 0});
            // 800 is the session's default width, which turns the stage position into a distance
            // from the right edge.
            shown[name] = 800 - point.x;
            EXPECT_EQ(point.y, 13) << name;
        }
        EXPECT_EQ(shown, c.expected);
    }
}

TEST(HousebarTest, ButtonsOpenOnlyWebAndMailLinksAndHomeAsksForTheBookshelf) {
    const struct {
        std::string website, help;
        std::vector<std::string> opened;  // website click, then help click
    } cases[] = {
        {"http://example.com/", "http://example.com/help/", {"http://example.com/", "http://example.com/help/"}},
        // The scheme in capitals is still the web.
        {"HTTPS://example.com/", "HTTP://example.com/help/", {"HTTPS://example.com/", "HTTP://example.com/help/"}},
        // Help through the secure scheme opens too.
        {"mailto:desk@example.com", "https://example.com/help/",
         {"mailto:desk@example.com", "https://example.com/help/"}},
        // Neither a program, a file nor an address without a scheme.
        {"file:///etc/passwd", "example.com/help/", {}},
        {"javascript:alert(1)", "ftp://example.com/help/", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.website + " " + c.help);
        BarSession s;
        s.bar->showHousebar(false);
        s.bar->setWebsite(c.website);
        s.bar->setHelp(c.help);
        for (const char* name : {"website", "help", "minimize", "size", "close"}) s.bar->setButtonEnabled(name);
        s.ui.driver.runRenderPass();
        // On each button's own point, though the pointer areas are tall.
        s.ui.driver.click(800 - 90 - 23, 13);
        s.ui.driver.click(800 - 90, 13);
        // Close, size and minimize are clicked as well, to show that they open no address.
        for (double x : {21, 44, 67}) s.ui.driver.click(800 - x, 13);
        EXPECT_EQ(s.opened, c.opened);
    }

    BarSession s;
    s.bar->showHousebar(false);
    s.bar->setButtonEnabled(HousebarButtonName::HOME);
    s.ui.driver.runRenderPass();
    std::vector<std::string> asked;
    // The listener writes to a local list by reference and uses its address as its id, so it has
    // to be removed before the list goes out of scope.
    globalEventDispatcher::addEventListener(FlowEvent::GOTO, rt::ListenerId{&asked, "goto"}, [&](rt::Event& e) {
        auto* flow = e.as<FlowEvent>();
        // An event of another type, or one without a step, is recorded as "?" and fails the
        // comparison instead of being dereferenced.
        asked.push_back(flow && flow->step ? *flow->step : "?");
    });
    // Below the bar's graphic, still in the button's area.
    s.ui.driver.click(800 - 21, 34);
    globalEventDispatcher::removeEventListener(FlowEvent::GOTO, rt::ListenerId{&asked, "goto"});
    EXPECT_EQ(asked, std::vector<std::string>{"bookshelf"});
    EXPECT_TRUE(s.opened.empty());
}

TEST(HousebarTest, LaysOutAcrossItsWidthAndTakesTheTitlesFormat) {
    BarSession s(60, 640);
    s.bar->showBranding(false);
    s.bar->setTitle("My Bookshelf", Housebar::themeStyle("housebar.title").getTextFormatByID("text"));
    // The width changes from 640 after branding and title are set, so the positions below show
    // that the parts already there are laid out again.
    s.bar->setWidth(1024);
    s.ui.driver.runRenderPass();

    const auto& title = *s.bar->titleField();
    EXPECT_EQ(title.text(), "My Bookshelf");
    EXPECT_EQ(title.defaultTextFormat().color, 0xFFFFFFu);
    EXPECT_EQ(title.defaultTextFormat().bold, true);
    EXPECT_EQ(title.localToGlobal({0, 0}).x, 17);
    EXPECT_EQ(title.localToGlobal({0, 0}).y, 44 + 3);
    EXPECT_EQ(title.width(), 1024);
    EXPECT_EQ(title.height(), 25);
    EXPECT_FALSE(title.selectable());
    EXPECT_FALSE(title.mouseEnabled());

    ASSERT_NE(s.bar->background(), nullptr);
    const rt::Rect bg = s.bar->background()->getBounds(&s.ui.stage());
    EXPECT_EQ(areas({bg}), "0,44,1024x30");

    s.bar->setButtonEnabled(HousebarButtonName::CLOSE);
    EXPECT_EQ(s.bar->button(HousebarButtonName::CLOSE)->localToGlobal({0, 0}).x, 1024 - 21);

    // The slogan ends 17 from the right edge, the brand name at (17, 13)
    // of the strip.
    auto strip = s.bar->brandingStrip();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->numChildren(), 2);
    const rt::Rect brand = strip->getChildAt(0)->getBounds(&s.ui.stage());
    const rt::Rect motto = strip->getChildAt(1)->getBounds(&s.ui.stage());
    EXPECT_EQ(brand.x, 17);
    EXPECT_EQ(brand.y, 13);
    // The slogan's left edge depends on the width of its text, so its right edge is checked.
    EXPECT_EQ(motto.right(), 1024 - 17);
    EXPECT_EQ(motto.y, 13);
    // Both flags are needed: the first covers the strip itself, the second the texts inside it.
    EXPECT_FALSE(strip->mouseEnabled());
    EXPECT_FALSE(strip->mouseChildren());
}

TEST(HousebarTest, FinalizeLeavesNothingBehindEvenMidGlide) {
    BarSession s;
    s.bar->setButtonEnabled(HousebarButtonName::HOME);
    s.bar->hide(false);
    s.bar->showBranding();
    s.frames(2);
    // Keeps the bitmap reachable after the bar has dropped its children, so that its disposal can
    // be checked.
    auto background = s.bar->background();
    ASSERT_NE(background, nullptr);
    const auto before = globalEventDispatcher::registrations().size();
    // Without a listener registered beforehand, the empty list after finalize() would prove
    // nothing.
    EXPECT_GT(before, 0u);

    s.bar->finalize();
    // The second call must do no harm; the session's destructor makes a third.
    s.bar->finalize();
    EXPECT_TRUE(background->bitmapData()->disposed());
    EXPECT_EQ(s.bar->numChildren(), 0);
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());
    // Nothing moves or answers any more.
    s.bar->showHousebar();
    s.bar->setButtonEnabled(HousebarButtonName::HELP);
    s.bar->setTitle("late");
    s.frames(3);
    // Still the height of the branding position asked for before finalize(); had showHousebar()
    // taken effect it would be 30.
    EXPECT_EQ(s.bar->height(), 74);
}

TEST(HousebarButtonNameTest, OnlyTheSixNamesAreValid) {
    for (const char* name : {"home", "website", "help", "minimize", "size", "close"})
        EXPECT_TRUE(HousebarButtonName::isValidName(name)) << name;
    // Names must match exactly: other capitals, a trailing space and the empty string are refused.
    for (const char* name : {"", "Home", "HOME", "back", "home ", "maximize"})
        EXPECT_FALSE(HousebarButtonName::isValidName(name)) << name;
}

} // namespace
