// The page slider's swaps as a table: the placed pages after each step
// ("[left right]" or "[page]", "-" for none), the holder's children in
// display order with their positions, and the "afterFlip" events by the
// end of each step.
#include "framework/core/create.h"
#include "framework/display/ITransitable.h"
#include "framework/display/UControl.h"
#include "framework/events/FlipEvent.h"
#include "pageTransition/SlideDirection.h"
#include "pageTransition/SlideManager.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/Sprite.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// The holder's origin lies on the fold at mid-height: a left page stands at x = -W, a right or
// single one at x = 0, and both at y = -H / 2.
constexpr double W = 100, H = 140;

// A page of fixed size that draws nothing. It starts hidden, so a page that was placed but not
// shown turns up in the state string as "?".
class Page : public UControl, public ITransitable {
public:
    explicit Page(const std::string& name) {
        rt::Sprite::setName(name);
        rt::Sprite::setVisible(false);
        _w = W;
        _h = H;
    }

protected:
    void _draw() override {}
};

// One slider with its four pages and a count of its flips. `act` runs a step written as words and
// `state` describes the result, which lets the cases below be plain tables of strings.
struct Slider {
    std::shared_ptr<rt::Sprite> area = std::make_shared<rt::Sprite>();
    std::shared_ptr<SlideManager> slides = std::make_shared<SlideManager>();
    std::map<std::string, std::shared_ptr<Page>> pages;
    int flips = 0;

    Slider() {
        for (const char* name : {"A", "B", "C", "D"}) pages[name] = create<Page>(name);
        slides->init(area, W, H);
        // Registered once, before any step. An "init" step keeps the listener and the count, so a
        // flip left over from the earlier opening would still be seen.
        slides->addEventListener(FlipEvent::AFTER_FLIP, rt::ListenerId{this, "flip"}, [this](rt::Event&) { ++flips; });
    }
    // "-" stands for no page and becomes null. A name other than A to D throws from `at`, so a
    // typing error in a table does not pass as an empty side.
    std::shared_ptr<ITransitable> page(const std::string& name) {
        return name == "-" ? nullptr : std::static_pointer_cast<ITransitable>(pages.at(name));
    }
    static std::string nameOf(const std::shared_ptr<ITransitable>& page) { return page ? page->name() : "-"; }

    // "double - A", "single A", "none", "slide2 next B C", "slide1 prev A", "+50", "init".
    std::string act(const std::string& step) {
        // Words the step does not have stay empty. The meaning of `a` depends on the verb: a page
        // for "double" and "single", a direction for the slides, whose pages then follow in `b`
        // and `c`.
        std::istringstream words(step);
        std::string verb, a, b, c;
        words >> verb >> a >> b >> c;
        bool swapped = false;
        if (verb == "double") slides->setDouble(page(a), page(b));
        else if (verb == "single") slides->setSingle(page(a));
        else if (verb == "none") slides->setNone();
        else if (verb == "slide2") swapped = slides->slide2(a == "next" ? SlideDirection::NEXT : SlideDirection::PREV, page(b), page(c));
        else if (verb == "slide1") swapped = slides->slide1(a == "next" ? SlideDirection::NEXT : SlideDirection::PREV, page(b));
        else if (verb == "init") slides->init(area, W, H);
        else if (verb[0] == '+') rt::Scheduler::instance().advance(std::stoi(verb.substr(1)));
        // The caller appends this to the state, so it comes last in an expected string. A slide
        // that reports no swap leaves no trace there, and the setters never add it.
        return swapped ? " swapped" : "";
    }

    // Writes the placed pages, then the holder's children, then the flips. The two page parts come
    // from different sources, so a page that left its side but stayed in the holder shows up.
    std::string state() const {
        std::string out;
        if (slides->status() == SlideManager::SINGLE) out = "[" + nameOf(slides->leftPage()) + "]";
        else if (slides->status() == SlideManager::DOUBLE)
            out = "[" + nameOf(slides->leftPage()) + " " + nameOf(slides->rightPage()) + "]";
        else out = "[]";
        out += " holds";
        for (const auto& child : slides->pagesContainer()->children()) {
            out += " " + child->name();
            // "<" marks a child on the left side; one without it is on the right, or single.
            if (child->x() == -W) out += "<";
            // No expected state contains "?", so a hidden child or one at the wrong height fails
            // the comparison.
            if (!child->visible() || child->y() != -H / 2) out += "?";
        }
        return out + " flips " + std::to_string(flips);
    }
};

} // namespace

// A swap places its pages at once and announces its flip 50 ms later; the setters announce none.
// Each swap has its own delay: with swaps at 0 and 20 ms the flips come at 50 and 70 ms, the
// second even though "none" has emptied the holder by then. Only "init" drops a flip that is still
// due.
TEST(SlideManagerTest, Swaps) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> steps;  // step, state after it
    } cases[] = {
        {"forward from the lone first page to a spread adds both and removes the first",
         {{"double - A", "[- A] holds A flips 0"},
          {"slide2 next B C", "[B C] holds B< C flips 0 swapped"},
          {"+49", "[B C] holds B< C flips 0"},
          {"+1", "[B C] holds B< C flips 1"}}},
        {"back to the lone first page shows only the right page",
         {{"double B C", "[B C] holds B< C flips 0"},
          {"slide2 prev - A", "[- A] holds A flips 0 swapped"},
          {"+50", "[- A] holds A flips 1"}}},
        {"the same loaders again send nothing",
         {{"double B C", "[B C] holds B< C flips 0"},
          {"slide2 next B C", "[B C] holds B< C flips 0"},
          {"+100", "[B C] holds B< C flips 0"}}},
        {"a page kept on another side moves there and stays",
         {{"double A B", "[A B] holds A< B flips 0"},
          {"slide2 next B C", "[B C] holds B< C flips 0 swapped"},
          {"+50", "[B C] holds B< C flips 1"}}},
        {"a lone last page shows on the left",
         {{"double A B", "[A B] holds A< B flips 0"},
          {"slide2 next C -", "[C -] holds C< flips 0 swapped"},
          {"+50", "[C -] holds C< flips 1"}}},
        {"a single swap onto an empty holder leaves the new page",
         {{"single -", "[-] holds flips 0"},
          {"slide1 next A", "[A] holds A flips 0 swapped"},
          {"slide1 next A", "[A] holds A flips 0"},
          {"slide1 next -", "[A] holds A flips 0"},
          {"+50", "[A] holds A flips 1"}}},
        {"after a page-mode change the next swap compares with what that change placed",
         {{"double A B", "[A B] holds A< B flips 0"},
          {"single A", "[A] holds A flips 0"},
          {"slide1 next A", "[A] holds A flips 0"},
          {"slide1 next B", "[B] holds B flips 0 swapped"},
          {"double B C", "[B C] holds B< C flips 0"},
          {"slide2 prev - B", "[- B] holds B flips 0 swapped"},
          {"+50", "[- B] holds B flips 2"}}},
        {"two swaps within 50 ms give two flips; one due after none still comes",
         {{"double - A", "[- A] holds A flips 0"},
          {"slide2 next B C", "[B C] holds B< C flips 0 swapped"},
          {"+20", "[B C] holds B< C flips 0"},
          {"slide2 next D -", "[D -] holds D< flips 0 swapped"},
          {"+30", "[D -] holds D< flips 1"},
          {"none", "[] holds flips 1"},
          {"+20", "[] holds flips 2"}}},
        {"a new opening drops the flip still due from the last",
         {{"double - A", "[- A] holds A flips 0"},
          {"slide2 next B C", "[B C] holds B< C flips 0 swapped"},
          {"init", "[] holds flips 0"},
          {"+100", "[] holds flips 0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The scheduler is shared by the whole process. It is reset before the slider is built, so
        // that no timer of the case before can add a flip to this one.
        rt::Scheduler::instance().resetManual();
        Slider slider;
        // The steps of a case run on the same slider, and the state is compared after each, so a
        // wrong state in between is caught even if the last one is right.
        for (const auto& [step, expected] : c.steps) {
            const std::string swapped = slider.act(step);
            EXPECT_EQ(slider.state() + swapped, expected) << "after " << step;
        }
    }
}

TEST(SlideManagerTest, PagesBoundsAreTheUnionOfThePlacedPages) {
    rt::Scheduler::instance().resetManual();
    Slider slider;
    // With no page placed the bounds are the default rectangle.
    EXPECT_EQ(slider.slides->getPagesBounds(), rt::Rect{});
    slider.act("double - A");
    // A lone first page stands on the right, so the bounds cover the right half only, not the
    // whole spread. With both pages placed they start at -W and are 2 * W wide.
    EXPECT_EQ(slider.slides->getPagesBounds(), (rt::Rect{0, -H / 2, W, H}));
    slider.act("slide2 next B C");
    EXPECT_EQ(slider.slides->getPagesBounds(), (rt::Rect{-W, -H / 2, 2 * W, H}));
    slider.act("single C");
    EXPECT_EQ(slider.slides->getPagesBounds(), (rt::Rect{0, -H / 2, W, H}));
    // Each opening gets a fresh holder; the last one leaves the area.
    auto first = slider.slides->pagesContainer();
    // `first` keeps the old holder alive, so its parent can still be asked for after it has left
    // the area. One child in the area means the new holder replaced the old one.
    slider.act("init");
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(slider.area->numChildren(), 1);
    slider.slides->finalize();
    EXPECT_EQ(slider.area->numChildren(), 0);
}
