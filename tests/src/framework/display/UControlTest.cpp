#include "UiTestSupport.h"

#include "framework/core/create.h"
#include "framework/display/UIObject.h"
#include "framework/display/roundRectangle.h"
#include "framework/display/stringToColor.h"
#include "runtime/core/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ui_test::UiSession;

// A chain of three classes that log every step of their construction.
std::vector<std::string>* journal = nullptr;

std::string logged(const std::string& step) {
    journal->push_back(step);
    return step;
}

class Root : public UIObject {
public:
    Root() : UIObject(themeStyle(logged("Root style") == "" ? "" : "common.button")) { logged("Root ctor"); }

protected:
    void _configUI() override {
        logged("Root configUI");
        UIObject::_configUI();
    }
    void _configListeners() override {
        UIObject::_configListeners();
        logged("Root configListeners");
    }
    void _afterConfig() override {
        UIObject::_afterConfig();
        logged("Root after");
    }
    void _updateGraphics() override { logged("Root updateGraphics"); }

private:
    std::string _rootField = logged("Root field");
};

class Middle : public Root {
public:
    Middle() { logged("Middle ctor"); }

protected:
    void _configUI() override {
        Root::_configUI();
        logged("Middle configUI");
    }
    void _afterConfig() override {
        Root::_afterConfig();
        logged("Middle after");
    }

private:
    std::string _middleField = logged("Middle field");
};

class Leaf : public Middle {
public:
    Leaf() : _label("leaf label") { logged("Leaf ctor"); }

protected:
    void _configUI() override {
        // The most-derived hook finds its fields and the style in place.
        logged("Leaf configUI label=" + _label + " styled=" + (style().found() ? "yes" : "no"));
        Middle::_configUI();
        _child = std::make_shared<rt::Sprite>();
        addChild(_child);
    }
    void _configListeners() override {
        Middle::_configListeners();
        logged("Leaf configListeners");
    }
    void _afterConfig() override {
        Middle::_afterConfig();
        logged(std::string("Leaf after child=") + (_child && _child->parent() == this ? "added" : "missing"));
    }

private:
    std::string _label;
    std::shared_ptr<rt::Sprite> _child;
};

TEST(UControlTest, ConstructionRunsTheFiveStepsInOrder) {
    UiSession session;
    std::vector<std::string> steps;
    journal = &steps;
    auto leaf = create<Leaf>();
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "Root style", "Root field", "Root ctor", "Middle field", "Middle ctor", "Leaf ctor",
                         "Leaf configUI label=leaf label styled=yes", "Root configUI", "Middle configUI",
                         "Root configListeners", "Leaf configListeners", "Root after", "Middle after",
                         "Leaf after child=added"}));

    // UIObject's registration follows the theme: a second theme arriving
    // reaches it; after finalize nothing does.
    steps.clear();
    ::themeManager->loadTheme("second");
    session.source->answer(1, theme_test::sampleStyle());
    EXPECT_EQ(steps, std::vector<std::string>{"Root updateGraphics"});
    leaf->finalize();
    EXPECT_FALSE(leaf->style().found());
    steps.clear();
    ::themeManager->loadTheme("third");
    session.source->answer(2, theme_test::sampleStyle());
    EXPECT_TRUE(steps.empty());
    journal = nullptr;
}

TEST(UControlTest, AControlDroppedWithoutFinalizeIsNotKeptAliveByTheManagers) {
    UiSession session;
    std::vector<std::string> steps;
    journal = &steps;
    auto leaf = create<Leaf>();
    std::weak_ptr<Leaf> weak = leaf;
    leaf.reset();
    EXPECT_TRUE(weak.expired());
    steps.clear();
    ::themeManager->dispatchEvent(rt::Event(ThemeManager::CHANGE));
    ::languageManager->dispatchEvent(rt::Event("change"));
    EXPECT_TRUE(steps.empty());
    journal = nullptr;
}

// Counts its renders; may act on others while it renders.
class Probe : public UControl {
public:
    int arranged = 0;
    int drawn = 0;
    std::function<void()> whileDrawing;

protected:
    void _arrange() override { ++arranged; }
    void _draw() override {
        ++drawn;
        if (whileDrawing) whileDrawing();
    }
};

TEST(UControlTest, SizeChangesMarkAndOnePassRendersOnce) {
    UiSession session;
    auto& scheduler = rt::Scheduler::instance();
    auto probe = create<Probe>();
    session.stage().addChild(probe);
    probe->setSize(40, 20);
    session.driver.runRenderPass();
    ASSERT_EQ(probe->drawn, 1);

    // The size it already has marks nothing and asks for no pass.
    probe->setWidth(40);
    probe->setHeight(20);
    probe->setSize(40, 20);
    EXPECT_FALSE(probe->invalidated());
    EXPECT_FALSE(scheduler.renderRequested());

    // A new width with the old height; ten changes still render once.
    probe->setSize(50, 20);
    EXPECT_TRUE(probe->invalidated());
    EXPECT_TRUE(scheduler.renderRequested());
    for (int i = 0; i < 10; ++i) probe->setWidth(51 + i);
    session.driver.runRenderPass();
    EXPECT_EQ(probe->drawn, 2);
    EXPECT_EQ(probe->arranged, 2);
    EXPECT_FALSE(probe->invalidated());
    session.driver.runRenderPass(true);
    EXPECT_EQ(probe->drawn, 2);
    EXPECT_EQ(probe->width(), 60);
}

// Sizes itself while it makes its children, before it listens for the pass.
class SelfSizing : public Probe {
protected:
    void _configUI() override { setSize(8, 8); }
};

TEST(UControlTest, AControlSizedOffStageRendersAtTheNextPassAnotherAsksFor) {
    UiSession session;
    auto& scheduler = rt::Scheduler::instance();
    auto offStage = create<Probe>();
    auto onStage = create<Probe>();
    session.stage().addChild(onStage);
    offStage->setSize(10, 10);
    EXPECT_FALSE(scheduler.renderRequested());
    session.driver.runFrame();
    EXPECT_EQ(offStage->drawn, 0);

    // Joining the tree asks for nothing either.
    session.stage().addChild(offStage);
    session.driver.runFrame();
    EXPECT_EQ(offStage->drawn, 0);

    auto early = create<SelfSizing>();
    onStage->setSize(5, 5);
    session.driver.runFrame();
    EXPECT_EQ(offStage->drawn, 1);
    EXPECT_EQ(onStage->drawn, 1);
    EXPECT_EQ(early->drawn, 1);
}

TEST(UControlTest, MarksMadeDuringThePass) {
    UiSession session;
    auto first = create<Probe>();
    auto second = create<Probe>();
    session.stage().addChild(first);
    session.stage().addChild(second);

    // A mark a control sets on itself while rendering is lost.
    first->whileDrawing = [&] { first->invalidate(); };
    first->setSize(1, 1);
    session.driver.runFrame();
    session.driver.runFrame();
    session.driver.runFrame();
    EXPECT_EQ(first->drawn, 1);
    EXPECT_FALSE(first->invalidated());

    // A control the pass has not reached yet renders in the same pass; one
    // it has passed renders at the next.
    first->whileDrawing = [&] { second->invalidate(); };
    first->setSize(2, 2);
    session.driver.runRenderPass();
    EXPECT_EQ(second->drawn, 1);
    first->whileDrawing = nullptr;
    second->whileDrawing = [&] { first->invalidate(); };
    second->setSize(3, 3);
    session.driver.runRenderPass();
    EXPECT_EQ(second->drawn, 2);
    EXPECT_EQ(first->drawn, 2);
    session.driver.runRenderPass();
    EXPECT_EQ(first->drawn, 3);

    // One finalised by an earlier control's rendering is skipped, and
    // finalize a second time does nothing more.
    second->whileDrawing = nullptr;
    first->whileDrawing = [&] {
        second->finalize();
        second->finalize();
    };
    second->setSize(4, 4);
    first->setSize(4, 4);
    session.driver.runRenderPass();
    EXPECT_EQ(second->drawn, 2);
    EXPECT_TRUE(second->finalized());
}

TEST(UControlTest, ThePlaceholderTilesTheClassNameOverTheLogicalSize) {
    UiSession session;
    auto control = create<UIObject>();
    control->setPosition(10, 10);
    session.stage().addChild(control);
    control->setSize(100, 20);
    session.driver.runRenderPass();
    auto bounds = control->graphics().bounds(false);
    ASSERT_TRUE(bounds.has_value());
    EXPECT_EQ(*bounds, (rt::Rect{0, 0, 100, 20}));
    // The field's background, in the colour of its own text, at the corner.
    const QImage image = session.driver.render();
    EXPECT_EQ(image.pixel(11, 11) & 0xFFFFFFu, stringToColor("[UIObject]"));
    EXPECT_EQ(image.pixel(111, 11) & 0xFFFFFFu, 0xFFFFFFu);

    // Drawn beyond its logical size, a control still reports that size.
    control->graphics().drawRect(0, 0, 300, 300);
    EXPECT_EQ(control->width(), 100);
    EXPECT_EQ(control->height(), 20);

    auto empty = create<UControl>();
    empty->render();
    EXPECT_FALSE(empty->graphics().bounds().has_value());
}

TEST(UControlTest, StringToColorSumsThreeRuns) {
    const struct {
        const char* text;
        std::uint32_t color;
    } cases[] = {
        {"", 0},
        {"A", 0x410000},
        {"AB", 0x414200},
        {"ABC", 0x414243},
        // The middle run sums to 258 and keeps its low 8 bits.
        {"AAAVVVAAA", 0xC302C3},
        // Character codes are UTF-16 units: U+00E9 counts as 0xE9.
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 0xE9E9E9},
    };
    for (const auto& c : cases) EXPECT_EQ(stringToColor(c.text), c.color) << c.text;
}

TEST(UControlTest, RoundRectangleRoundsHalvesUp) {
    const struct {
        rt::Rect in;
        unsigned decimals;
        rt::Rect out;
    } cases[] = {
        {{0.123456, 1.00004, 2.99995, -0.00005}, 4, {0.1235, 1.0, 3.0, 0}},
        {{2.5, -2.5, -2.6, 0.49}, 0, {3, -2, -3, 0}},
        {{12.345, 0, 0, 0}, 2, {12.35, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const rt::Rect in = c.in;
        const rt::Rect got = roundRectangle(in, c.decimals);
        EXPECT_DOUBLE_EQ(got.x, c.out.x);
        EXPECT_DOUBLE_EQ(got.y, c.out.y);
        EXPECT_DOUBLE_EQ(got.width, c.out.width);
        EXPECT_DOUBLE_EQ(got.height, c.out.height);
        EXPECT_EQ(in, c.in);
    }
}

} // namespace
