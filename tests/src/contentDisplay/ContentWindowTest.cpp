// The content window as scenarios: what is placed after each step ("[left
// right]" in double mode, "[page]" in single mode; "-" for an empty side,
// "*" for a page still loading, "!" for a page shown white after a failure)
// and what the window announced in between.
#include "WindowFixture.h"

#include "app/commander.h"
#include "contentDisplay/ContentContainer.h"
#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/MultitouchTool.h"
#include "contentDisplay/PaperLoader.h"
#include "contentDisplay/ToolManager.h"
#include "framework/content/ICover.h"
#include "framework/content/INeedle.h"
#include "framework/content/ISpine.h"
#include "framework/core/create.h"
#include "framework/events/Commands.h"
#include "framework/events/ContentWindowEvent.h"
#include "pageTransition/SlideManager.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/testing/TestDriver.h"

#include <sstream>

using namespace window_test;

namespace {

// One line of a scenario: the action to take, then the view and the events expected right after
// it. The events are the names heard since the step before, in order and parted by spaces; an
// empty string means the window must have kept silent.
struct Step {
    std::string action;
    std::string view;
    std::string events;
};

// A book of the given length and the steps played on it in one window. The steps build on each
// other, so one put in or taken out changes what the later ones meet.
struct Scenario {
    const char* name;
    int pages;
    bool cover;
    std::vector<Step> steps;
    // After p1 p2 and then p3 p4, a cache of 4 still holds p1 and p2 when the reader turns back,
    // while a cache of 2 has to load them again. The scenario named for a cache of 2 leaves this
    // at 0 and so depends on the built-in size.
    int cacheSize = 0;  // 0: the built-in size
};

class ContentWindowTest : public WindowFixture {
protected:
    // Carries out one step. The first word selects the action and the rest are its arguments, read
    // as they are needed. Steps reach the window by three routes: direct calls on it, commands
    // through the commander, and moves of the book's needle, which the window has to follow by
    // itself.
    void act(const std::string& action, ContentWindow& window, Book& book, const std::string& folder,
             Recorder& recorder) {
        std::istringstream words(action);
        std::string verb;
        words >> verb;
        auto needle = book.spine()->needle();
        // Takes "open cover 1 2" as a cover, initial index 1 and two pages side by side, and "open
        // 0 2" as no cover and index 0. A number left out keeps its default, because reading from
        // a stream already at its end leaves the variable alone.
        if (verb == "open") {
            std::string first;
            words >> first;
            const bool cover = first == "cover";
            int index = 1, block = 2;
            if (cover) words >> index >> block;
            else {
                index = std::stoi(first);
                words >> block;
            }
            // The shared pointer to the book comes back as its base type, hence the cast. Without
            // a cover the window gets a null one.
            window.openBook(std::static_pointer_cast<Book>(book.shared_from_this()),
                            cover ? std::make_shared<ICover>() : nullptr, index, block);
        } else if (verb == "wait") {
            // Waits for pictures to come in, not for the scenario's clock: the delays are stepped
            // through separately. A page that is held back does not keep the wait from ending, as
            // the steps expecting "[p1* p2]" show.
            EXPECT_TRUE(waitFor([&] { return viewLoaded(window, folder); })) << "pages did not load";
        } else if (verb[0] == '+') {
            // The number after the plus sign is the time to advance in milliseconds. Pairs such as
            // "+499" and "+1" show that nothing happens before the 500th millisecond and that the
            // move happens on it.
            driver.advance(std::stoi(verb.substr(1)));
        } else if (verb == "left") {
            // Left goes forward through the book, from p1 p2 to p3 p4, and right goes back.
            commander::dispatchCommand(Commands::FLIP_TO_LEFT, CommandState::EXECUTE, true);
        } else if (verb == "right") {
            commander::dispatchCommand(Commands::FLIP_TO_RIGHT, CommandState::EXECUTE, true);
        } else if (verb == "goto") {
            int index = 0;
            words >> index;
            // Moves the needle without any command, so the window learns of it only through the
            // needle. An index inside the spread already shown, such as 2 with p1 p2 in view,
            // still counts as a move.
            needle->goTo(index);
        } else if (verb == "single" || verb == "double") {
            // A refused change of page mode sends no window event. The false result is therefore
            // written into the recorder's own list, where a step can expect it in sequence with
            // the real events.
            if (!commander::dispatchCommand(verb == "single" ? Commands::PAGE_MODE_SINGLE : Commands::PAGE_MODE_DOUBLE,
                                            CommandState::EXECUTE, true))
                recorder.heard.push_back("vetoed");
        } else if (verb == "close") {
            window.close();
        } else if (verb == "hold" || verb == "remove") {
            std::string page;
            words >> page;
            const std::string path = PageSite::pagePath(folder, page + ".jpg");
            // A held page stays in the loading state until it is released, while a removed one
            // fails and is shown white. Both have to come before the step that first asks for the
            // page.
            if (verb == "hold") site.hold(path);
            else site.remove(path);
        } else if (verb == "release") {
            std::string page;
            // With a page name only that page is let go, without one all that are held.
            if (words >> page) site.release(PageSite::pagePath(folder, page + ".jpg"));
            else site.release();
        } else if (verb == "settle") {
            // Long enough for a released or failed picture to come in.
            waitFor([] { return false; }, 300);
        } else if (verb == "unfocus" || verb == "focus") {
            window.setFocused(verb == "focus");
        } else {
            // A misspelt verb would otherwise do nothing and could pass wherever the view is
            // expected to stay the same.
            ADD_FAILURE() << "unknown step " << action;
        }
    }

    // Plays one scenario from a new book to a finalized window. The variables are published before
    // the book is loaded and the window made, and are reset at the end so that a special cache
    // size does not reach the next scenario.
    void run(const Scenario& scenario) {
        SCOPED_TRACE(scenario.name);
        // A folder and ISBN of its own for each scenario keep pages loaded, held or removed in one
        // from being taken for those of another. The first gets s1/ and 9780000010001; adding
        // 10000 keeps the ISBN at 13 digits.
        const std::string folder = "s" + std::to_string(++books) + "/";
        const std::string isbn = "97800000" + std::to_string(10000 + books);
        site.addBook(folder, isbn, scenario.pages, packageOf(scenario.pages, scenario.cover, 800, 1000, isbn));
        if (scenario.cacheSize) site.publish(scenario.cacheSize);
        auto book = site.load(folder, isbn);
        auto window = makeWindow();
        // Listening begins before the first step, or the open event would be missed.
        Recorder recorder(*window);
        for (const auto& step : scenario.steps) {
            act(step.action, *window, *book, folder, recorder);
            // View and events are both compared after each step, and neither check is fatal. One
            // wrong step may therefore bring a row of failures after it, and the first is the one
            // to look at.
            EXPECT_EQ(view(*window), step.view) << "after " << step.action;
            EXPECT_EQ(recorder.take(), step.events) << "after " << step.action;
        }
        // Pages still held at the end of a scenario are let go before the window is taken down, so
        // no request stays pending into the next one.
        site.release();
        window->finalize();
        driver.stage().removeChild(window.get());
        windows.clear();
        ::publishVariables.reset();
    }

    // Counts the scenarios run so far, for their folder names and ISBNs.
    int books = 0;
};

} // namespace

// The steps pin three delays: the initial move comes 500 ms after the cover has shown, a turn
// takes at least 50 ms, and a change of page mode takes 10 ms. A turn to new pages announces
// pageLoaded when both its delay is over and its pages have loaded or failed, whichever comes
// last. In double mode the cover p0 stands alone on the right, then p1 p2, p3 p4 and so on, which
// leaves p11 of 12 pages alone on the left.
TEST_F(ContentWindowTest, Scenarios) {
    const Scenario scenarios[] = {
        {"from the cover in double mode the first spread follows 500 ms after the cover has shown", 12, true,
         {{"open cover 1 2", "[- p0*]", "open"},
          {"wait", "[- p0]", ""},
          {"+499", "[- p0]", ""},
          {"+1", "[p1* p2*]", ""},
          {"wait", "[p1 p2]", ""},
          {"+49", "[p1 p2]", ""},
          {"+1", "[p1 p2]", "pageLoaded"}}},
        {"pages that come after the flip end the turn", 12, true,
         {{"open cover 1 2", "[- p0*]", "open"},
          {"wait", "[- p0]", ""},
          {"hold p1", "[- p0]", ""},
          {"+500", "[p1* p2*]", ""},
          {"wait", "[p1* p2]", ""},
          {"+50", "[p1* p2]", ""},
          {"release", "[p1* p2]", ""},
          {"wait", "[p1 p2]", "pageLoaded"}}},
        {"an initial index of -1 keeps the cover", 12, true,
         {{"open cover -1 2", "[- p0*]", "open"}, {"wait", "[- p0]", "pageLoaded"}, {"+600", "[- p0]", ""}}},
        {"an initial move the needle refuses ends on the needle's own view", 12, false,
         {{"open 0 2", "[- p0*]", "open"},
          {"wait", "[- p0]", ""},
          {"+500", "[p0 p1]", "pageLoaded"},
          {"+600", "[p0 p1]", ""}}},
        {"an initial move within the spread shown places the spread", 12, false,
         {{"open 1 2", "[- p0*]", "open"},
          {"wait", "[- p0]", ""},
          {"+500", "[p0 p1]", ""},
          {"+50", "[p0 p1]", "pageLoaded"}}},
        {"single mode from the cover", 12, true,
         {{"open cover 1 1", "[p0*]", "open"},
          {"wait", "[p0]", ""},
          {"+500", "[p1*]", ""},
          {"wait", "[p1]", ""},
          {"+50", "[p1]", "pageLoaded"},
          {"left", "[p2*]", "beforeChangePage"},
          {"wait", "[p2]", ""},
          {"+50", "[p2]", "pageLoaded"}}},
        {"a lone last page shows on the left, the lone first page on the right", 12, true,
         {{"open cover -1 2", "[- p0*]", "open"},
          {"wait", "[- p0]", "pageLoaded"},
          {"goto 11", "[p11* -]", "beforeChangePage"},
          {"wait", "[p11 -]", ""},
          {"+50", "[p11 -]", "pageLoaded"},
          {"goto 0", "[- p0]", "beforeChangePage"},
          {"+50", "[- p0]", "pageLoaded"}}},
        {"page modes switch the view, each change ending once; a change while changing is vetoed", 12, true,
         {{"open cover 1 2", "[- p0*]", "open"},
          {"single", "[- p0*]", "vetoed"},
          {"wait", "[- p0]", ""},
          {"+500", "[p1* p2*]", ""},
          {"double", "[p1* p2*]", "vetoed"},
          {"wait", "[p1 p2]", ""},
          {"+50", "[p1 p2]", "pageLoaded"},
          {"double", "[p1 p2]", ""},
          {"single", "[p1]", "beforeChangePage"},
          {"+10", "[p1]", "pageLoaded"},
          {"double", "[p1 p2]", "beforeChangePage"},
          {"+9", "[p1 p2]", ""},
          {"+1", "[p1 p2]", "pageLoaded"},
          {"goto 0", "[- p0*]", "beforeChangePage"},
          {"wait", "[- p0]", ""},
          {"+50", "[- p0]", "pageLoaded"},
          {"single", "[p0]", "beforeChangePage"},
          {"+10", "[p0]", "pageLoaded"},
          {"double", "[- p0]", "beforeChangePage"},
          {"+10", "[- p0]", "pageLoaded"}}},
        {"with a cache of 2 a turn back reloads both pages", 12, true,
         {{"open cover -1 2", "[- p0*]", "open"},
          {"wait", "[- p0]", "pageLoaded"},
          {"left", "[p1* p2*]", "beforeChangePage"},
          {"wait", "[p1 p2]", ""},
          {"+50", "[p1 p2]", "pageLoaded"},
          {"left", "[p3* p4*]", "beforeChangePage"},
          {"wait", "[p3 p4]", ""},
          {"+50", "[p3 p4]", "pageLoaded"},
          {"right", "[p1* p2*]", "beforeChangePage"},
          {"wait", "[p1 p2]", ""},
          {"+50", "[p1 p2]", "pageLoaded"}}},
        {"with a cache of 4 a turn back is cached and ends with the flip", 12, true,
         {{"open cover -1 2", "[- p0*]", "open"},
          {"wait", "[- p0]", "pageLoaded"},
          {"left", "[p1* p2*]", "beforeChangePage"},
          {"wait", "[p1 p2]", ""},
          {"+50", "[p1 p2]", "pageLoaded"},
          {"left", "[p3* p4*]", "beforeChangePage"},
          {"wait", "[p3 p4]", ""},
          {"+50", "[p3 p4]", "pageLoaded"},
          {"right", "[p1 p2]", "beforeChangePage"},
          {"+49", "[p1 p2]", ""},
          {"+1", "[p1 p2]", "pageLoaded"}},
         4},
        {"a flip command during a turn, unfocused or with no book does nothing", 12, true,
         {{"left", "[]", ""},
          {"open cover -1 2", "[- p0*]", "open"},
          {"wait", "[- p0]", "pageLoaded"},
          {"left", "[p1* p2*]", "beforeChangePage"},
          {"left", "[p1* p2*]", ""},
          {"wait", "[p1 p2]", ""},
          {"+50", "[p1 p2]", "pageLoaded"},
          {"unfocus", "[p1 p2]", ""},
          {"left", "[p1 p2]", ""},
          {"focus", "[p1 p2]", ""},
          {"left", "[p3* p4*]", "beforeChangePage"}}},
        {"a move that keeps the loaders ends the turn at once", 12, true,
         {{"open cover 1 2", "[- p0*]", "open"},
          {"wait", "[- p0]", ""},
          {"+500", "[p1* p2*]", ""},
          {"wait", "[p1 p2]", ""},
          {"+50", "[p1 p2]", "pageLoaded"},
          {"goto 2", "[p1 p2]", "beforeChangePage pageLoaded"},
          {"+50", "[p1 p2]", ""},
          {"left", "[p3* p4*]", "beforeChangePage"}}},
        {"a window closed within 50 ms of a swap sends nothing after its close", 12, true,
         {{"open cover 1 2", "[- p0*]", "open"},
          {"wait", "[- p0]", ""},
          {"+500", "[p1* p2*]", ""},
          {"wait", "[p1 p2]", ""},
          {"+20", "[p1 p2]", ""},
          {"close", "[]", "beforeClose close"},
          {"+600", "[]", ""}}},
        {"a window closed while its pages load, or before its initial move, sends nothing after; a new opening is not moved by the old one-shot", 12, true,
         {{"hold p0", "[]", ""},
          {"open cover 1 2", "[- p0*]", "open"},
          {"close", "[]", "beforeClose close"},
          {"release", "[]", ""},
          {"settle", "[]", ""},
          {"+600", "[]", ""},
          {"open cover 1 2", "[- p0*]", "open"},
          {"wait", "[- p0]", ""},
          {"+300", "[- p0]", ""},
          {"close", "[]", "beforeClose close"},
          {"open cover 3 2", "[- p0*]", "open"},
          {"wait", "[- p0]", ""},
          {"+499", "[- p0]", ""},
          {"+1", "[p3* p4*]", ""}}},
        {"a page of an earlier view that shows during a later one does not count for it", 12, true,
         {{"open cover -1 2", "[- p0*]", "open"},
          {"wait", "[- p0]", "pageLoaded"},
          {"hold p1", "[- p0]", ""},
          {"left", "[p1* p2*]", "beforeChangePage"},
          {"wait", "[p1* p2]", ""},
          {"+50", "[p1* p2]", ""},
          {"hold p3", "[p1* p2]", ""},
          {"left", "[p3* p4*]", ""},
          {"release p1", "[p3* p4*]", ""},
          {"settle", "[p3* p4]", ""},
          {"+50", "[p3* p4]", ""},
          {"release", "[p3* p4]", ""},
          {"wait", "[p3 p4]", "pageLoaded"}},
         4},
        {"a missing page shows white, completes and loads again when next in view", 12, true,
         {{"remove p2", "[]", ""},
          {"open cover -1 2", "[- p0*]", "open"},
          {"wait", "[- p0]", "pageLoaded"},
          {"left", "[p1* p2*]", "beforeChangePage"},
          {"wait", "[p1 p2!]", ""},
          {"+50", "[p1 p2!]", "pageLoaded"},
          {"single", "[p1]", "beforeChangePage"},
          {"+10", "[p1]", "pageLoaded"},
          {"double", "[p1 p2*]", "beforeChangePage"},
          {"wait", "[p1 p2!]", "pageLoaded"}},
         4},
    };
    // All scenarios share one fixture, so whatever run does not put back would be met by the next.
    // The trace set in run names the scenario in each failure.
    for (const auto& scenario : scenarios) run(scenario);
}
