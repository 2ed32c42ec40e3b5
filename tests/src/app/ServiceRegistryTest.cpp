// The registry's variables: typed by the contract each service is read
// through, and all emptied at program end, the on-screen prompt with them.
#include "app/AlertBox.h"
#include "app/ServiceRegistry.h"
#include "framework/forms/IFormsManager.h"
#include "runtime/display/Stage.h"
#include "runtime/testing/TestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

// Callers read the forms manager through its contract, never by a downcast.
TEST(ServiceRegistry, TheFormsManagerIsHeldByItsContract) {
    EXPECT_TRUE((std::is_same_v<decltype(formsManager), std::shared_ptr<IFormsManager>>));
}

TEST(ServiceRegistry, ProgramEndEmptiesEveryVariableAndEndsThePrompt) {
    rt::TestDriver driver{1024, 768};
    AlertBox::init(driver.stagePtr());
    AlertBox::prompt("Program exit now.");
    driver.advance(100);
    resetAllServices();
    EXPECT_EQ(AlertBox::instance(), nullptr);
    EXPECT_EQ(driver.stage().numChildren(), 0);
    EXPECT_EQ(local, nullptr);
    EXPECT_EQ(formsManager, nullptr);
}

} // namespace
