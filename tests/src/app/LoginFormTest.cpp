// The login form on its own: what it is made of and when it submits.
#include "app/CompiledGraphics.h"
#include "app/LoginForm.h"
#include "app/LoginFormBG.h"
#include "framework/core/create.h"
#include "runtime/display/Stage.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/testing/TestDriver.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

namespace {

// Puts the form on a small stage and counts its submissions. The pictures are registered before
// the form is created.
class Form : public ::testing::Test {
protected:
    rt::TestDriver driver{400, 300};
    std::shared_ptr<LoginForm> form;
    int submissions = 0;

    void SetUp() override {
        CompiledGraphics::registerAll();
        form = create<LoginForm>();
        driver.stage().addChild(form);
        form->addEventListener(LoginForm::COMPLETE, {this, "n"}, [this](rt::Event&) { ++submissions; });
    }
    // Clicks 5 px inside the field. The field's coordinates serve as stage coordinates because the
    // form lies at the stage's origin.
    void focus(const rt::TextField& field) { driver.click(field.x() + 5, field.y() + 5); }
};

TEST_F(Form, LiesOverItsPictureAtTheGivenPlaces) {
    EXPECT_EQ(form->width(), LoginFormBG::WIDTH);
    EXPECT_EQ(form->height(), LoginFormBG::HEIGHT);
    EXPECT_GE(form->width(), 294);
    EXPECT_GE(form->height(), 200);
    const auto& id = *form->inputID();
    const auto& pw = *form->inputPW();
    // Both fields span 120 to 248, and the warning line must end at that same right edge, whatever
    // the length of its text.
    EXPECT_EQ(rt::Rect({id.x(), id.y(), id.width(), id.height()}), rt::Rect({120, 103, 128, 25}));
    EXPECT_EQ(rt::Rect({pw.x(), pw.y(), pw.width(), pw.height()}), rt::Rect({120, 138, 128, 25}));
    EXPECT_TRUE(pw.displayAsPassword());
    EXPECT_FALSE(id.displayAsPassword());
    EXPECT_EQ(form->txtMsg()->y(), 163);
    EXPECT_EQ(form->btnLogin()->getBounds(form.get()), rt::Rect({214, 180, 80, 20}));
    EXPECT_EQ(form->btnForgotPassword()->getBounds(form.get()), rt::Rect({105, 180, 100, 20}));
    form->setWarningMessage("Please enter login and password.");
    EXPECT_GT(form->txtMsg()->width(), 0);
    EXPECT_DOUBLE_EQ(form->txtMsg()->x() + form->txtMsg()->width(), 248);
}

TEST_F(Form, SubmitsOnTheLoginAreaOrEnterReleasedInAFieldOnlyWhileEnabled) {
    // One pixel inside the corner of the login area. This click and the two releases of Enter
    // below make 3; the key press after them must add nothing.
    driver.click(214 + 1, 180 + 1);
    EXPECT_EQ(submissions, 1);
    focus(*form->inputID());
    driver.keyUp(rt::Keys::ENTER);
    focus(*form->inputPW());
    driver.keyUp(rt::Keys::ENTER);
    driver.keyDown(rt::Keys::ENTER);  // only the release submits
    EXPECT_EQ(submissions, 3);
    driver.click(300, 290);  // outside every area
    EXPECT_EQ(submissions, 3);

    // The old warning serves as a marker: a submission empties the line, so "old" surviving the
    // disabled attempts shows that none got through.
    form->setWarningMessage("old");
    form->setEnabled(false);
    driver.click(214 + 1, 180 + 1);
    focus(*form->inputPW());
    driver.key(rt::Keys::ENTER);
    EXPECT_EQ(submissions, 3);
    EXPECT_EQ(form->txtMsg()->text(), "old");
    form->setEnabled(true);
    // Nothing is clicked after enabling, so this Enter reaches the field that already has the
    // focus.
    driver.key(rt::Keys::ENTER);
    EXPECT_EQ(submissions, 4);
    EXPECT_EQ(form->txtMsg()->text(), "");  // a submission empties the warning line
}

TEST_F(Form, FinalizeEmptiesAndStops) {
    focus(*form->inputID());
    driver.type("demo");
    EXPECT_EQ(form->loginID(), "demo");
    // Called twice, since a repeated finalize must do no harm. The fields stay reachable through
    // the form but are empty and taken off it, and a click where the login area was no longer
    // submits.
    form->finalize();
    form->finalize();
    EXPECT_EQ(form->loginID(), "");
    EXPECT_EQ(form->inputID()->parent(), nullptr);
    EXPECT_EQ(form->inputPW()->parent(), nullptr);
    EXPECT_EQ(form->txtMsg()->parent(), nullptr);
    driver.click(214 + 1, 180 + 1);
    EXPECT_EQ(submissions, 0);
}

} // namespace
