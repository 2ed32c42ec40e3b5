/*
 * Drives a toggle button, which shows one named child at a time, through simulated clicks and
 * direct calls. A small fixture puts the button on a session's stage, fills it with named children
 * and records the status at each CHANGE event, so the tests can compare what was announced with
 * what is visible. The session has to exist before the fixture, because the fixture joins its
 * stage and the tests read its log.
 */
#include "UiTestSupport.h"

#include "framework/core/create.h"
#include "framework/display/ToggleButton.h"
#include "runtime/display/Sprite.h"
#include "runtime/input/MouseEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ui_test::UiSession;

// A child button drawn centred on its own origin.
std::shared_ptr<rt::Sprite> child(double size = 20) {
    auto s = std::make_shared<rt::Sprite>();
    s->graphics().beginFill(0x336699);
    s->graphics().drawRect(-size / 2, -size / 2, size, size);
    return s;
}

struct Holder {
    std::shared_ptr<ToggleButton> holder;
    std::vector<std::string> changes;

    // The children are named state0, state1 and so on, and sit on the holder's own position, so a
    // click at (300, 200) hits the visible one. The listener captures this, so a Holder has to
    // stay where it was built.
    Holder(UiSession& session, bool autoChange, int children) : holder(create<ToggleButton>(autoChange)) {
        holder->setPosition(300, 200);
        for (int i = 0; i < children; ++i) holder->addButton(child(), "state" + std::to_string(i));
        session.stage().addChild(holder);
        holder->addEventListener(ToggleButton::CHANGE, rt::ListenerId{this, "change"},
                                 [this](rt::Event&) { changes.push_back(holder->status()); });
    }
    // Names are joined without a separator, so a result of exactly "state0" also proves that no
    // second child is visible.
    std::string visibleNames() const {
        std::string out;
        for (const auto& c : holder->children())
            if (c->visible()) out += c->name();
        return out;
    }
};

TEST(ToggleButtonTest, ClicksCycleTheChildrenAndAnnounceTheChange) {
    UiSession session;
    Holder h(session, true, 3);
    EXPECT_EQ(h.holder->status(), "");
    EXPECT_EQ(h.visibleNames(), "");
    h.holder->setStatus("state0");
    for (int i = 0; i < 3; ++i) session.driver.click(300, 200);
    // Starting from state0, three clicks give state1, state2 and, past the last child, state0
    // again. The setStatus call before them left no entry, so setting the status from code is
    // silent.
    EXPECT_EQ(h.changes, (std::vector<std::string>{"state1", "state2", "state0"}));
    EXPECT_EQ(h.visibleNames(), "state0");

    // Without autoChange a click only announces; the owner sets the status.
    Holder manual(session, false, 2);
    // Moved away from the first holder, which still occupies (300, 200).
    manual.holder->setPosition(500, 200);
    manual.holder->setStatus("state1");
    session.driver.click(500, 200);
    EXPECT_EQ(manual.changes, std::vector<std::string>{"state1"});
    EXPECT_EQ(manual.visibleNames(), "state1");
}

TEST(ToggleButtonTest, AnUnknownLabelChangesNothingAndIsReported) {
    UiSession session;
    Holder h(session, true, 2);
    h.holder->setStatus("missing");
    EXPECT_EQ(h.holder->status(), "");
    h.holder->setStatus("state1");
    h.holder->setStatus("missing");
    EXPECT_EQ(h.holder->status(), "state1");
    EXPECT_EQ(h.visibleNames(), "state1");
    const auto records = session.newRecords();
    // One record for each unknown label; the valid "state1" between them logs nothing.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].find("ToggleButton/status"), std::string::npos) << records[0];
    EXPECT_NE(records[0].find("missing"), std::string::npos) << records[0];
}

TEST(ToggleButtonTest, AddingCentresAndRemovingStopsHearing) {
    UiSession session;
    auto holder = create<ToggleButton>();
    auto topLeft = std::make_shared<rt::Sprite>();
    topLeft->graphics().beginFill(0);
    topLeft->graphics().drawRect(0, 0, 40, 20);
    holder->addButton(topLeft, "corner", false);
    // The drawing spans 0 to 40 by 0 to 20, so passing false shifts the child by half its size, to
    // (-20, -10).
    EXPECT_EQ(topLeft->x(), -20);
    EXPECT_EQ(topLeft->y(), -10);
    EXPECT_FALSE(topLeft->visible());

    // With one child, both -1 and 1 are out of range and remove nothing.
    holder->removeButtonAt(-1);
    holder->removeButtonAt(1);
    EXPECT_EQ(holder->numChildren(), 1);
    holder->setStatus("corner");
    // Removing the child that is current also empties the status.
    holder->removeButtonAt(0);
    EXPECT_EQ(holder->numChildren(), 0);
    EXPECT_EQ(holder->status(), "");
    EXPECT_FALSE(topLeft->hasEventListener(rt::MouseEvent::CLICK));

    // Release takes every child off, the last first.
    auto second = create<ToggleButton>();
    auto a = child(), b = child();
    second->addButton(a, "a");
    second->addButton(b, "b");
    second->finalize();
    second->finalize();
    EXPECT_EQ(second->numChildren(), 0);
    EXPECT_FALSE(a->hasEventListener(rt::MouseEvent::CLICK));
}

} // namespace
