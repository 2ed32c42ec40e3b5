// Controls that a handler of their own event finalises and releases change
// nothing of themselves afterwards. Run these under the sanitizer build too.
#include "ButtonTestSupport.h"
#include "UiTestSupport.h"

#include "framework/core/create.h"
#include "framework/display/ButtonStatus.h"
#include "framework/display/ButtonType.h"
#include "framework/display/CommonButton.h"
#include "framework/display/GraphicButton.h"
#include "framework/display/ToggleButton.h"
#include "runtime/display/Bitmap.h"
#include "runtime/input/MouseEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ui_test::CommandLog;
using ui_test::UiSession;

// Each call makes a new 40 by 30 bitmap, so the states of a button never share one object, and one
// can be visible while another is hidden.
std::shared_ptr<rt::Bitmap> graphic() {
    return std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(40, 30, true, 0xFF336699));
}

// A toolbar on the stage that alone holds its button.
struct Toolbar {
    std::shared_ptr<rt::Sprite> bar = std::make_shared<rt::Sprite>();
    // These pointers are weak so that the tests can ask whether the button and its graphics are
    // gone without keeping them alive.
    std::weak_ptr<GraphicButton> button;
    std::weak_ptr<rt::DisplayObject> normal;
    std::weak_ptr<rt::DisplayObject> down;

    Toolbar(UiSession& session, const std::string& command, const std::string& type) {
        auto n = graphic(), d = graphic();
        normal = n;
        down = d;
        // The locals n, d and b end with the constructor. After that the stage holds the bar and
        // the bar holds the button, so letting go of the bar lets go of everything.
        auto b = create<GraphicButton>(n, graphic(), d, 0, 0, command, type);
        b->setPosition(200, 150);
        bar->addChild(b);
        session.stage().addChild(bar);
        button = b;
    }
    // What a handler that closes the toolbar does.
    void close(UiSession& session) {
        // The button is finalised while the bar still holds it. The locked pointer lasts for this
        // one statement, so it does not delay the release that the next two lines bring about.
        if (auto b = button.lock()) b->finalize();
        session.stage().removeChild(bar);
        bar.reset();
    }
};

TEST(OwnHandlerRelease, AToggleClosedByItsCommandHandlerDoesNotSwitch) {
    UiSession session;
    CommandLog log("resourceList");
    Toolbar toolbar(session, "resourceList", ButtonType::TOGGLE);
    bool stillThere = false;
    // This runs inside the click's own dispatch, with the button's code still on the call stack.
    log.also = [&](CommandEvent&) {
        toolbar.close(session);
        // The toolbar has already let go here, so a successful lock shows that the running
        // dispatch keeps the button alive until the handler returns.
        auto b = toolbar.button.lock();
        stillThere = b && !b->activited();
    };
    session.driver.click(200, 150);
    // Only the first state of the command is heard: once finalised, the button does not go on to
    // execute it.
    EXPECT_EQ(log.heard, std::vector<std::string>{"standby!"});
    EXPECT_TRUE(stillThere);
    EXPECT_TRUE(toolbar.button.expired());
    EXPECT_TRUE(toolbar.normal.expired());
}

TEST(OwnHandlerRelease, AVetoedCommandStillGetsItsCancel) {
    UiSession session;
    CommandLog log("gotoHome");
    log.veto = {"execute"};
    Toolbar toolbar(session, "gotoHome", "");
    log.also = [&](CommandEvent& e) {
        // Closing is limited to one state because the command goes on to "cancel", and by then bar
        // is already empty.
        if (e.state == "execute") toolbar.close(session);
    };
    session.driver.click(200, 150);
    EXPECT_EQ(log.heard, (std::vector<std::string>{"execute!", "cancel"}));
    EXPECT_TRUE(toolbar.button.expired());
}

TEST(OwnHandlerRelease, APressFinalisingTheButtonFirstLeavesItsStatesAlone) {
    UiSession session;
    CommandLog log("Bookmark_Delete");
    Toolbar tile(session, "Bookmark_Delete", "");
    // Held strongly, unlike in the other toolbar tests, so that its visibility can still be read
    // after the button is gone.
    auto down = tile.down.lock();
    // A stage-wide press handler, heard before the button's own.
    globalEventDispatcher::addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{&tile, "press"},
                                            [&](rt::Event&) { tile.close(session); }, true);
    session.driver.click(200, 150);
    // The dispatcher outlives this test while the handler refers to its locals, so it must be
    // taken off here, with the same identity and the same final flag it was added with.
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{&tile, "press"}, true);
    EXPECT_TRUE(log.heard.empty());
    EXPECT_TRUE(tile.button.expired());
    // Its own press handler never ran.
    EXPECT_FALSE(down->visible());
}

TEST(OwnHandlerRelease, AStatusOrActivitedWrittenAfterFinalizeChangesNothing) {
    UiSession session;
    auto n = graphic(), d = graphic();
    auto button = create<GraphicButton>(n, graphic(), d, 0, 0, "x", ButtonType::TOGGLE);
    // The test keeps its own references to the button, n and d, so this shows the effect of
    // finalize alone, with nothing released.
    button->finalize();
    button->setActivited(true);
    button->setStatus(ButtonStatus::DOWN);
    button->render();
    EXPECT_FALSE(button->activited());
    // Had the DOWN status taken effect, render would have shown d in place of n.
    EXPECT_TRUE(n->visible());
    EXPECT_FALSE(d->visible());
    EXPECT_EQ(button->numChildren(), 0);
}

TEST(OwnHandlerRelease, ATextButtonReleasedOnItsClickDrawsNothingMore) {
    UiSession session;
    auto button = ::themeManager->createCommonButton("Delete");
    button->setSize(80, 24);
    button->setPosition(200, 150);
    session.stage().addChild(button);
    session.driver.runRenderPass(true);
    // The handler reaches the button through this weak pointer, so the listener does not keep
    // alive the button it belongs to.
    std::weak_ptr<CommonButton> weak = button;
    button->addEventListener(rt::MouseEvent::CLICK, rt::ListenerId{&weak, "owner"}, [&](rt::Event&) {
        if (auto b = weak.lock()) {
            b->finalize();
            session.stage().removeChild(b);
        }
    });
    // Drops the test's own reference, leaving the button to the stage. Otherwise it could not
    // expire below.
    button.reset();
    session.driver.click(200, 150);
    // Moves the pointer off the place where the button stood, which must not call for any more
    // drawing from it.
    session.driver.pointerMove(400, 400);
    EXPECT_TRUE(weak.expired());
}

TEST(OwnHandlerRelease, AToggleHolderRemovedByItsChangeHandler) {
    UiSession session;
    auto holder = create<ToggleButton>();
    auto first = create<GraphicButton>(graphic(), graphic(), graphic());
    auto second = create<GraphicButton>(graphic(), graphic(), graphic());
    holder->addButton(first, "first");
    holder->addButton(second, "second");
    // Set before the CHANGE listener is added, so the count can only come from what happens later.
    holder->setStatus("first");
    holder->setPosition(200, 150);
    session.stage().addChild(holder);
    std::weak_ptr<ToggleButton> weak = holder;
    int changes = 0;
    holder->addEventListener(ToggleButton::CHANGE, rt::ListenerId{&changes, "change"}, [&](rt::Event&) {
        ++changes;
        if (auto h = weak.lock()) {
            h->finalize();
            session.stage().removeChild(h);
        }
    });
    holder.reset();
    session.driver.click(200, 150);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(weak.expired());
    // The children it let go hear only their own clicks.
    EXPECT_EQ(first->parent(), nullptr);
    // Sent straight to the child, since it is no longer on the stage. A listener the holder had
    // left on it would answer here.
    first->dispatchEvent(rt::MouseEvent(rt::MouseEvent::CLICK));
    EXPECT_EQ(changes, 1);
}

} // namespace
