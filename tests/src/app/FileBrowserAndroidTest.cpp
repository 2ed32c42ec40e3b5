/*
 * Drives the file browser with scripted choosers in place of the platform's dialog and watches
 * which paths it announces. The fixture's factory records each chooser the browser asks for, the
 * test answers through that chooser, and the listener added in browser() collects the resulting
 * path. The factory is global state, so it is set before each test and cleared after it.
 */
#include "app/FileBrowserAndroid.h"

#include "framework/events/BrowseEvent.h"
#include "runtime/platform/ScriptedFileChooser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FileBrowserFixture : ::testing::Test {
    std::vector<std::shared_ptr<rt::ScriptedFileChooser>> choosers;
    std::vector<std::string> chosen;

    void SetUp() override {
        rt::FileChooser::setFactory([this] {
            choosers.push_back(std::make_shared<rt::ScriptedFileChooser>());
            return choosers.back();
        });
    }
    // The factory captures this fixture, so it must not stay installed once the fixture is gone.
    void TearDown() override { rt::FileChooser::setFactory({}); }
    std::shared_ptr<FileBrowserAndroid> browser() {
        auto b = std::make_shared<FileBrowserAndroid>();
        b->addEventListener(BrowseEvent::GET_PATH, {this, "path"}, [this](rt::Event& e) {
            auto* browse = e.as<BrowseEvent>();
            chosen.push_back(browse && browse->file ? browse->file->path() : "<none>");
        });
        return b;
    }
};

TEST_F(FileBrowserFixture, AChoiceIsAnnouncedOnceAndACancelNotAtAll) {
    auto b = browser();
    b->browseFile(IFileBrowser::Filters{{"MP3", "*.mp3;"}});
    ASSERT_EQ(choosers.size(), 1u);
    ASSERT_EQ(choosers[0]->filters().size(), 1u);
    EXPECT_EQ(choosers[0]->filters()[0].patterns, "*.mp3;");
    EXPECT_TRUE(choosers[0]->cancel());
    EXPECT_TRUE(chosen.empty());

    b->browseFile();  // the caller may try again
    ASSERT_EQ(choosers.size(), 2u);
    EXPECT_TRUE(choosers[1]->choose("/home/u/Desktop/song ä.mp3"));
    EXPECT_EQ(chosen, std::vector<std::string>{"/home/u/Desktop/song ä.mp3"});
    // A chooser takes one answer: the second is refused and adds no path.
    EXPECT_FALSE(choosers[1]->choose("/again.mp3"));
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(FileBrowserFixture, AnAnswerAfterTheBrowserIsGoneDoesNothing) {
    auto b = browser();
    b->browseFile();
    auto chooser = choosers[0];
    // The test still holds the chooser, so an answer can arrive after its browser has been
    // destroyed.
    b.reset();
    chooser->choose("/x.mp3");
    EXPECT_TRUE(chosen.empty());
}

} // namespace
