// The start-up chain after a sign-in against a scripted web API: the order
// in which services are made and documents load, the one join before the
// extension list, and what the chain hands over at its end.
#include "CoreTestSite.h"

#include "app/_Bookshelf.h"
#include "app/_ProfileManager.h"
#include "display/DebugDialog.h"
#include "runtime/app/Application.h"
#include "runtime/display/Stage.h"

#include <gtest/gtest.h>

namespace {

using core_test::StartUp;
using core_test::TestSite;

std::shared_ptr<DebugDialog> console(const rt::Stage& stage) {
    auto layer = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(stage.getChildByName(ground::SYSTEM_LAYER));
    if (!layer) return nullptr;
    for (const auto& child : layer->children())
        if (auto dialog = std::dynamic_pointer_cast<DebugDialog>(child)) return dialog;
    return nullptr;
}

// Which of the two side-by-side documents comes in first.
struct Arrival {
    const char* name;
    const char* heldKey;     // the reply that waits for the other
    const char* firstLine;   // the inited line of the one that comes first
    std::vector<std::string> joinLines;
};

class CoreChainTest : public ::testing::TestWithParam<Arrival> {};

TEST_P(CoreChainTest, ServicesAndDocumentsComeInTheirOrder) {
    const Arrival& arrival = GetParam();
    TestSite site;
    site.hold(arrival.heldKey);
    StartUp s(site.siteRoot());
    s.signIn();

    EXPECT_EQ(initStageCreated(),
              (std::vector<std::string>{"logger", "debug", "config", "messageManager", "publishVariables",
                                        "languageManager", "formsManager", "themeManager", "bookshelf", "flow",
                                        "reader", "profileManager"}));
    // What "xmls" holds when the bookshelf and then the profile announce,
    // heard before the chain hears them.
    std::vector<double> xmlsAt;
    const rt::ListenOptions first{false, 100};
    bookshelf->addEventListener(_Bookshelf::INIT, {&xmlsAt, "shelf"}, [&](rt::Event&) { xmlsAt.push_back(s.xmls()); },
                                first);
    profileManager->addEventListener(_ProfileManager::INIT, {&xmlsAt, "profile"},
                                     [&](rt::Event&) { xmlsAt.push_back(s.xmls()); }, first);

    auto lines = [&] { return s.chainLines(); };
    auto logged = [&](const std::string& line) {
        auto l = lines();
        return std::find(l.begin(), l.end(), line) != l.end();
    };
    ASSERT_TRUE(s.waitFor([&] { return logged(arrival.firstLine) && site.waiting(arrival.heldKey) == 1; }));
    EXPECT_EQ(site.requests("extension"), 0);
    EXPECT_EQ(s.xmls(), 4);
    site.release(arrival.heldKey);
    ASSERT_TRUE(s.waitFor([&] { return s.chainLoaded(); })) << ::testing::PrintToString(lines());

    std::vector<std::string> chain = lines();
    // The message texts load beside everything up to here; only their own
    // line's place varies.
    auto messagesIn = std::find(chain.begin(), chain.end(), "message manager inited.");
    ASSERT_NE(messagesIn, chain.end());
    EXPECT_GT(messagesIn - chain.begin(), 1);
    chain.erase(messagesIn);
    std::vector<std::string> expected = {"initializing message manager...", "initializing config...",
                                         "config inited.", "initializing variables...", "variables inited.",
                                         "initializing language manager...", "initializing theme manager..."};
    expected.insert(expected.end(), arrival.joinLines.begin(), arrival.joinLines.end());
    expected.insert(expected.end(), {"initializing extension manager...", "extension manager inited.",
                                     "loading bookshelf...", "bookshelf loaded.", "initializing profile manager...",
                                     "profile manager inited."});
    EXPECT_EQ(chain, expected);
    EXPECT_EQ(site.requests("extension"), 1);
    EXPECT_EQ(xmlsAt, (std::vector<double>{6, 6}));
    // The definition and each of its books.
    EXPECT_EQ(preloader->part("bookshelf")->progressLoaded(), static_cast<double>(core_test::sampleShelf().size() + 1));

    // The reading screen and the flow only once the display has run out.
    auto ebook = std::dynamic_pointer_cast<EBook>(reader);
    auto standardFlow = std::dynamic_pointer_cast<_StandardFlow>(flow);
    EXPECT_FALSE(ebook->inited());
    EXPECT_FALSE(standardFlow->running());
    ASSERT_TRUE(s.runToReader());
    EXPECT_TRUE(standardFlow->running());
    EXPECT_EQ(s.entry().anime(), nullptr);

    auto dialog = console(s.driver.stage());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->visible());
    ASSERT_FALSE(dialog->lines().empty());
    const std::string& line = dialog->lines().front().text;
    EXPECT_EQ(line.rfind("android application(3.0.2) on ", 0), 0u) << line;
    EXPECT_NE(line.find(". Qt version ("), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    BothArrivalOrders, CoreChainTest,
    ::testing::Values(Arrival{"TextsFirst", "style", "language manager inited.",
                              {"language manager inited.", "theme manager inited."}},
                      Arrival{"ThemesFirst", "language", "theme manager inited.",
                              {"theme manager inited.", "language manager inited."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoreBackKeyTest, OnlyTheBackKeyQuitsAlsoDuringStartUp) {
    TestSite site;
    site.hold("publish");
    StartUp s(site.siteRoot());
    s.signIn();
    ASSERT_TRUE(s.waitFor([&] { return site.waiting("publish") == 1; }));
    for (int key : {rt::Keys::ESCAPE, rt::Keys::BACKSPACE}) s.driver.key(key);
    EXPECT_FALSE(rt::Application::instance().quitRequested());
    s.driver.pressBack();
    EXPECT_TRUE(rt::Application::instance().quitRequested());
    site.release("publish");
}

} // namespace
