/*
 * Checks how keyboard focus moves on a stage and which events tell of it. The fixture puts three
 * input fields in a container and logs their focus events as name:type<related>, with (bubbled)
 * added when the listener's object isn't the target. Tests move the focus by setFocus(), the Tab
 * key, FocusManager::next() or a mouse press, then compare the log or the name of the holder.
 */
#include "runtime/display/FocusEvent.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/testing/TestDriver.h"
#include "runtime/text/FocusManager.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace rt;

namespace {

class Focus : public ::testing::Test {
protected:
    Focus() {
        driver.stage().addChild(form);
        for (auto* f : {&a, &b, &c}) {
            *f = std::make_shared<TextField>();
            (*f)->setType(TextFieldType::Input);
            form->addChild(*f);
        }
        a->setName("a");
        b->setName("b");
        c->setName("c");
        b->setY(30);
        c->setY(60);
        // The container is watched as well, so that bubbling shows up in the log.
        for (auto* o : std::vector<DisplayObject*>{a.get(), b.get(), c.get(), form.get()}) watch(*o);
    }
    void watch(DisplayObject& o) {
        for (const char* type : {FocusEvent::FOCUS_IN, FocusEvent::FOCUS_OUT}) {
            // The listener keeps a reference to o, so a watched object must still exist whenever
            // its listener runs. relatedObject is a weak pointer and may be empty, which is logged
            // as "-".
            o.addEventListener(type, ListenerId{this, type}, [this, &o](Event& e) {
                const auto* fe = e.as<FocusEvent>();
                auto related = fe->relatedObject.lock();
                log.push_back(o.name() + ":" + e.type() + (e.target() == &o ? "" : "(bubbled)") + "<" +
                              (related ? related->name() : "-") + ">");
            });
        }
    }
    std::string focusName() {
        auto f = driver.stage().focus();
        return f ? f->name() : "-";
    }

    TestDriver driver{300, 200};
    std::shared_ptr<Sprite> form = std::make_shared<Sprite>();
    std::shared_ptr<TextField> a, b, c;
    std::vector<std::string> log;
};

} // namespace

TEST_F(Focus, SetFocusSendsFocusOutThenABubblingFocusIn) {
    form->setName("form");
    driver.stage().setFocus(a);
    EXPECT_EQ(log, (std::vector<std::string>{"a:focusIn<->", "form:focusIn(bubbled)<->"}));
    log.clear();
    driver.stage().setFocus(b);
    EXPECT_EQ(log, (std::vector<std::string>{"a:focusOut<b>", "form:focusOut(bubbled)<b>", "b:focusIn<a>",
                                             "form:focusIn(bubbled)<a>"}));
    log.clear();
    driver.stage().setFocus(b); // no change, no events
    EXPECT_TRUE(log.empty());
    driver.stage().setFocus(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"b:focusOut<->", "form:focusOut(bubbled)<->"}));
    EXPECT_EQ(driver.stage().focus(), nullptr);
}

TEST_F(Focus, FocusOutListenersSeeTheNewHolderAndMayMoveTheFocusOn) {
    driver.stage().setFocus(a);
    std::string seen;
    // setFocus(b) moves the focus first and then sends focusOut to a, so this listener already
    // sees b. The nested setFocus(c) finishes inside the outer call, which then must not announce
    // b.
    a->addEventListener(FocusEvent::FOCUS_OUT, ListenerId{this, "redirect"}, [&](Event&) {
        seen = focusName();
        driver.stage().setFocus(c);
    });
    log.clear();
    driver.stage().setFocus(b);
    EXPECT_EQ(seen, "b");
    EXPECT_EQ(focusName(), "c");
    // b never got focusIn: the focus had moved on before it could.
    for (const auto& line : log) EXPECT_EQ(line.find("b:focusIn"), std::string::npos) << line;
}

TEST_F(Focus, TabMovesInTabIndexOrderAndSkipsWhatIsOutOfTheOrder) {
    a->setTabIndex(3);
    b->setTabIndex(1);
    c->setTabIndex(2);
    auto button = std::make_shared<Sprite>(); // not tab-enabled
    button->setName("button");
    form->addChild(button);

    std::string order;
    // The order by index is b (1), c (2), a (3). From no focus Tab lands on b, and the fourth
    // press wraps from a back to b. Shift+Tab then steps back from b, the first, to a, the last.
    for (int i = 0; i < 4; ++i) {
        driver.key(Keys::TAB, 9);
        order += focusName();
    }
    EXPECT_EQ(order, "bcab");
    driver.key(Keys::TAB, 9, {.shift = true});
    EXPECT_EQ(focusName(), "a");

    // Out of the order: disabled, or hidden with its container.
    b->setTabEnabled(false);
    // With b out and no focus to start from, the order is c, a and then c again.
    driver.stage().setFocus(nullptr);
    order.clear();
    for (int i = 0; i < 3; ++i) {
        FocusManager::next(driver.stage());
        order += focusName();
    }
    EXPECT_EQ(order, "cac");
    form->setVisible(false);
    driver.stage().setFocus(nullptr);
    FocusManager::next(driver.stage());
    EXPECT_EQ(focusName(), "-");
}

TEST_F(Focus, OnlyInputFieldsAreInTheTabOrderAtFirst) {
    TextField label;
    EXPECT_FALSE(label.tabEnabled());
    label.setType(TextFieldType::Input);
    EXPECT_TRUE(label.tabEnabled());
    label.setTabEnabled(false); // a form taking its fields out
    EXPECT_FALSE(label.tabEnabled());
    label.setType(TextFieldType::Dynamic);
    EXPECT_FALSE(label.tabEnabled());
}

TEST_F(Focus, APressGivesTheFocusToInputAndSelectableFieldsOnly) {
    a->setWidth(100);
    a->setHeight(20);
    auto label = std::make_shared<TextField>();
    label->setSelectable(false);
    label->setName("label");
    label->setPosition(150, 0);
    label->setWidth(100);
    label->setHeight(20);
    driver.stage().addChild(label);
    // The field a covers x from 0 to 100 and label from 150 to 250, so (10, 10) and (160, 10) hit
    // one each. A press on the non-selectable label doesn't leave the focus where it was; it takes
    // it away from a.
    driver.click(10, 10);
    EXPECT_EQ(focusName(), "a");
    driver.click(160, 10);
    EXPECT_EQ(focusName(), "-");
    label->setSelectable(true);
    driver.click(160, 10);
    EXPECT_EQ(focusName(), "label");
}
