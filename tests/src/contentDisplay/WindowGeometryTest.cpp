// Where a window puts its views (restore point, fit zoom), the visible area
// it reports, and how it lays its paper layers over the pages.
#include "WindowFixture.h"

#include "contentDisplay/ContentContainer.h"
#include "contentDisplay/MultitouchTool.h"
#include "contentDisplay/ToolManager.h"
#include "framework/content/INeedle.h"
#include "framework/content/ISpine.h"
#include "framework/display/IPaperLayer.h"
#include "framework/events/Commands.h"

#include <cmath>

using namespace window_test;

namespace {

// A bare paper layer that draws nothing and keeps what the window gives it, so a test can read
// back its bounds, block size and order of release.
class Layer : public UIObject, public IPaperLayer {
public:
    void setEnabled(bool on) override { _enabled = on; }
    bool enabled() const override { return _enabled; }
    void setBlockSize(int size) override { blockSize = size; }
    int blockSize = 0;
    // Not owned. While it is null the release goes unrecorded; otherwise the list must outlive the
    // layer's finalize().
    std::vector<std::string>* released = nullptr;

    std::string laid() const {
        return std::to_string(int(x())) + "," + std::to_string(int(y())) + " " + std::to_string(int(width())) + "x" +
               std::to_string(int(height()));
    }
    void finalize() override {
        // Tested before the base class finalizes, so a repeated finalize() adds the name only
        // once.
        if (released && !finalized()) released->push_back(name());
        UIObject::finalize();
    }

protected:
    void _draw() override {}

private:
    bool _enabled = false;
};

std::string area(const std::optional<rt::Rect>& r) {
    if (!r) return "none";
    auto n = [](double v) {
        char text[16];
        // Adding 0.0 turns a negative zero into plain zero, so an edge at the origin reads "0.000"
        // and not "-0.000".
        std::snprintf(text, sizeof text, "%.3f", v + 0.0);
        return std::string(text);
    };
    return n(r->x) + " " + n(r->y) + " " + n(r->width) + " " + n(r->height);
}

class WindowGeometryTest : public WindowFixture {
protected:
    // Moves the book's needle itself, since a zoomed window ignores flip commands. An empty list
    // of papers would end the wait at once; the closing contentInited() check is what proves the
    // view complete.
    void turnTo(ContentWindow& window, Book& book, int index) {
        book.spine()->needle()->goTo(index);
        EXPECT_TRUE(waitFor([&] {
            for (const auto& page : window.papers())
                if (!page->shown()) return false;
            return true;
        }));
        driver.advance(50);
        EXPECT_TRUE(window.contentInited());
    }
    double containerX(ContentWindow& window) { return window.container()->x(); }
};

} // namespace

TEST_F(WindowGeometryTest, ViewsAreCentredAtTheFitZoomAndReportTheirVisibleArea) {
    // A window of 1024 x 768 and pages of 800 x 1000.
    const struct {
        const char* name;
        int block;
        int index;  // turned to after the cover; -1 keeps the cover
        // A spread is bound by its width: 1024 / 1600 = 0.64, just above the 0.6388 expected. A
        // single page is bound by its height: 768 / 1000 = 0.768, just above 0.766. A page alone
        // in a spread keeps the spread's zoom.
        double fit;
        // The container's origin is the spine, so a lone right page needs a shift of half its
        // width to be centred: -0.5 * 800 * 0.6388 = -255.52.
        double originInPages;  // the container's x over the page width at scale 1
        const char* visible;
    } cases[] = {
        {"the cover alone on the right", 2, -1, 0.6388, -0.5, "0.000 -0.500 1.000 1.000"},
        {"a spread", 2, 1, 0.6388, 0, "-1.000 -0.500 1.000 1.000"},
        {"a lone last page on the left", 2, 11, 0.6388, 0.5, "-1.000 -0.500 1.000 1.000"},
        {"a single page", 1, 3, 0.766, -0.5, "0.000 -0.500 1.000 1.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new book for each case, because the needle belongs to the book and would carry the
        // last position over.
        auto shown = book(12, true);
        auto window = makeWindow();
        window->openBook(shown, std::make_shared<ICover>(), -1, c.block);
        EXPECT_EQ(area(window->visibleArea()), "none");
        EXPECT_TRUE(waitFor([&] { return window->contentInited(); }));
        if (c.index >= 0) turnTo(*window, *shown, c.index);
        EXPECT_DOUBLE_EQ(window->minZoom(), c.fit);
        EXPECT_DOUBLE_EQ(window->zoom(), c.fit);
        EXPECT_NEAR(containerX(*window), c.originInPages * 800 * c.fit, 1e-9);
        EXPECT_EQ(window->container()->y(), 0);
        EXPECT_EQ(area(window->visibleArea()), c.visible);
        window->finalize();
        windows.clear();
    }
}

TEST_F(WindowGeometryTest, AFocusZoomsTheWindowOntoARectangleAndFlipsWaitForTheFitZoom) {
    auto shown = book(12, true);
    auto window = makeWindow();
    openShown(*window, shown);
    turnTo(*window, *shown, 1);
    int changes = 0;
    window->addEventListener(ContentWindowEvent::CHANGE_FOCUS, rt::ListenerId{this, "focus"},
                             [&changes](rt::Event&) { ++changes; });

    // The tighter side decides: 1024 / 400 = 2.56, but 768 / 500 = 1.536. The window then spans
    // 1024 / 1.536 = 666.667, and centred on the rectangle's middle at 200 it starts at 200 -
    // 333.333 = -133.333.
    window->setFocus({0, -250, 400, 500});
    EXPECT_DOUBLE_EQ(window->zoom(), 1.536);
    EXPECT_GE(changes, 1);
    // The left edge counts in widths of one page, -133.333 / 800 = -0.167, but the width in that
    // of the whole spread, 666.667 / 1600 = 0.417.
    EXPECT_EQ(area(window->visibleArea()), "-0.167 -0.250 0.417 0.500");
    const rt::Rect focus = window->focus();
    EXPECT_NEAR(focus.x, -133.333, 1e-3);
    EXPECT_NEAR(focus.width, 666.667, 1e-3);

    // Zoomed in, a flip command does nothing.
    commander::dispatchCommand(Commands::FLIP_TO_LEFT, CommandState::EXECUTE, true);
    EXPECT_EQ(shown->spine()->needle()->currentIndex(), 1);

    // Nothing that is not a finite, non-empty rectangle changes the view.
    for (const rt::Rect bad : {rt::Rect{0, 0, 0, 100}, rt::Rect{0, 0, NAN, 10}, rt::Rect{INFINITY, 0, 10, 10}}) {
        window->setFocus(bad);
        EXPECT_DOUBLE_EQ(window->zoom(), 1.536);
    }

    // A resize of a complete view refits it.
    window->setSize(1000, 700);
    // Width still decides: 1000 / 1600 = 0.625 against 700 / 1000 = 0.7.
    EXPECT_DOUBLE_EQ(window->zoom(), window->minZoom());
    EXPECT_DOUBLE_EQ(window->minZoom(), 0.6238);
    EXPECT_EQ(area(window->visibleArea()), "-1.000 -0.500 1.000 1.000");
    commander::dispatchCommand(Commands::FLIP_TO_LEFT, CommandState::EXECUTE, true);
    EXPECT_EQ(shown->spine()->needle()->currentIndex(), 3);
    // The listener writes to a local counter that is gone by the time TearDown finalizes the
    // window.
    window->removeListenersOf(this);
}

TEST_F(WindowGeometryTest, TheVisibleAreaKeepsItsLastValueDuringATurn) {
    auto shown = book(12, true);
    auto window = makeWindow();
    openShown(*window, shown);
    const std::string cover = area(window->visibleArea());
    shown->spine()->needle()->goTo(1);
    // The view is incomplete from the moment the needle moves, so the resize below falls inside
    // the turn.
    EXPECT_FALSE(window->contentInited());
    window->setSize(900, 700);
    EXPECT_EQ(area(window->visibleArea()), cover);
}

TEST_F(WindowGeometryTest, PaperLayersLieOverThePagesInTheOrderAdded) {
    std::vector<std::string> released;
    auto resource = create<Layer>();
    auto drawing = create<Layer>();
    resource->released = drawing->released = &released;
    auto window = makeWindow();
    window->addPaperLayer(resource, "resource");
    window->addPaperLayer(drawing, "drawing");
    EXPECT_EQ(resource->name(), "resource");
    EXPECT_EQ(resource->blockSize, 2);
    auto content = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(window->container());
    ASSERT_EQ(content->numChildren(), 3);
    EXPECT_EQ(content->getChildAt(0)->name(), ContentWindow::PAGE_CONTAINER_NAME);
    EXPECT_EQ(content->getChildAt(1), resource);
    EXPECT_EQ(content->getChildAt(2), drawing);
    EXPECT_EQ(window->getPaperLayer("drawing"), drawing);
    EXPECT_FALSE(window->getPaperLayer(ContentWindow::PAGE_CONTAINER_NAME));
    EXPECT_FALSE(window->getPaperLayer("bin"));

    auto shown = book(12, true);
    openShown(*window, shown);
    EXPECT_EQ(resource->laid(), "0,-500 800x1000");
    turnTo(*window, *shown, 1);
    EXPECT_EQ(drawing->laid(), "-800,-500 1600x1000");

    // One added while a view shows is laid when the pages' bounds next change.
    auto late = create<Layer>();
    window->addPaperLayer(late, "late");
    turnTo(*window, *shown, 3);
    // Spreads 1-2 and 3-4 both span 1600 x 1000, so this turn lays nothing. Single mode halves the
    // width, and that change lays the layer.
    EXPECT_EQ(late->laid(), "0,0 0x0");
    commander::dispatchCommand(Commands::PAGE_MODE_SINGLE);
    EXPECT_EQ(late->laid(), "0,-500 800x1000");
    EXPECT_EQ(late->blockSize, 1);
    EXPECT_EQ(resource->blockSize, 1);

    // Finalized while the list still exists, as TearDown finalizes the window again after it is
    // gone. The upper layer goes first; the late one has no list and leaves no entry.
    window->finalize();
    EXPECT_EQ(released, (std::vector<std::string>{"drawing", "resource"}));
}
