#pragma once

// Shared by the tests of the entry object: a reader on a test stage with its
// own folders, and the steps a user takes on the login form.

#include "app/AlertBox.h"
#include "app/LoginForm.h"
#include "app/ServiceRegistry.h"
#include "app/_Reader.h"
#include "framework/core/create.h"
#include "runtime/display/Stage.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/io/Files.h"
#include "runtime/testing/TestDriver.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace reader_test {

inline TabletLocal::Options options(const std::string& siteRoot, const std::string& folder,
                                    std::shared_ptr<ApiTransport> transport = nullptr) {
    TabletLocal::Options o;
    o.settings = ApiSettings::fromSiteRoot(siteRoot);
    o.appFolder = o.storageFolder = o.documentsFolder = folder;
    o.transport = std::move(transport);
    return o;
}

// Everything a reader leaves in the registry.
inline void clearRegistry() {
    local.reset();
    preloader.reset();
    extensionManager.reset();
}

// A reader on the driver's stage, up to its login form.
struct Program {
    rt::TestDriver& driver;
    std::string folder = *rt::Files::createTempFolder();
    std::shared_ptr<_Reader> entry;
    // The hand-overs to the start-up, which these tests stop at.
    int startUps = 0;

    Program(rt::TestDriver& d, const std::string& siteRoot, std::shared_ptr<ApiTransport> transport = nullptr)
        : driver(d) {
        entry = create<_Reader>(driver.stagePtr(), options(siteRoot, folder, std::move(transport)));
        entry->setStartUp([this](const std::shared_ptr<rt::DisplayObjectContainer>& program) {
            EXPECT_EQ(program, entry);
            ++startUps;
        });
        driver.stage().addChild(entry);
        driver.runFrame();  // the first resize shows the form
    }
    ~Program() {
        entry->finalize();
        driver.stage().removeChildren();
        clearRegistry();
        entry.reset();
        AlertBox::init(nullptr);
        rt::Files::removeFolder(folder);
    }

    LoginForm& form() const { return *entry->loginForm(); }
    // Stage coordinates of a point of the form.
    double formX(double x) const { return form().x() + x; }
    double formY(double y) const { return form().y() + y; }

    void typeInto(const rt::TextField& field, const std::string& text) {
        // At the field's right end, so the caret goes after what is there.
        driver.click(formX(field.x() + field.width() - 4), formY(field.y() + 12));
        driver.type(text);
    }
    void fill(const std::string& id, const std::string& password) {
        typeInto(*form().inputID(), id);
        typeInto(*form().inputPW(), password);
    }
    void clickLogin() { driver.click(formX(214 + 40), formY(180 + 10)); }
    void pressEnter() { driver.key(rt::Keys::ENTER); }

    int formsOnStage() const {
        int n = 0;
        for (const auto& child : driver.stage().children()) n += std::dynamic_pointer_cast<LoginForm>(child) != nullptr;
        return n;
    }
    std::string prompt() const {
        auto* box = AlertBox::instance();
        return box && box->shown() ? box->dialog()->text() : "";
    }
};

} // namespace reader_test
