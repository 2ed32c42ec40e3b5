/*
 * Checks how file filters turn into the dialog's name filters, and how a chooser reports its
 * answer through the two callbacks given to browse(). The real dialog is driven from code:
 * browse() returns at once, the test reaches the open dialog through dialog(), and accepting or
 * rejecting it runs a callback. The scripted chooser is put in through the factory, answered by
 * hand and taken out again. The folder override and the factory are shared by the whole process,
 * so the fixture resets both after each of its tests.
 */
#include "runtime/io/Files.h"
#include "runtime/platform/DialogFileChooser.h"
#include "runtime/platform/FileChooser.h"
#include "runtime/platform/FileFilter.h"
#include "runtime/platform/ScriptedFileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using rt::FileFilter;

namespace {

// The pattern text is split at semicolons, the pieces are trimmed and empty ones are dropped, so "
// *.a ; ;*.b;;" yields *.a and *.b. With no patterns the name filter falls back to (*), and with
// no description the patterns stand alone without parentheses.
TEST(FileFilterTest, TurnsTheFilterTextIntoTheChoosersForm) {
    struct Case {
        FileFilter filter;
        std::string nameFilter;
        std::vector<std::string> patterns;
    } cases[] = {
        {{"MP3", "*.mp3;"}, "MP3 (*.mp3)", {"*.mp3"}},
        {{"IMAGE", "*.jpg;*.png;*.gif;*.bmp;"},
         "IMAGE (*.jpg *.png *.gif *.bmp)",
         {"*.jpg", "*.png", "*.gif", "*.bmp"}},
        {{"Text", "*.txt"}, "Text (*.txt)", {"*.txt"}},
        {{"Any", ""}, "Any (*)", {}},
        {{"Spaced", " *.a ; ;*.b;;"}, "Spaced (*.a *.b)", {"*.a", "*.b"}},
        {{"", "*.xml;"}, "*.xml", {"*.xml"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.filter.nameFilter(), c.nameFilter);
        EXPECT_EQ(c.filter.patternList(), c.patterns);
    }
}

class FileChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.isValid());
        rt::Files::setFolderOverride(rt::Files::Folder::Desktop, desktop.path().toStdString());
    }
    void TearDown() override {
        rt::Files::setFolderOverride(rt::Files::Folder::Desktop, std::nullopt);
        rt::FileChooser::setFactory({});
        // Let closed dialogs go.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QTemporaryDir desktop;
};

TEST_F(FileChooserTest, TheSystemDialogOpensWithoutBlockingAndAnswersLater) {
    const QString file = desktop.path() + "/song.mp3";
    // The dialog is in ExistingFile mode, so the file has to be on disk before it can be accepted.
    ASSERT_TRUE(rt::Files::writeAll(file.toStdString(), "ID3"));

    rt::DialogFileChooser chooser;
    std::vector<std::string> chosen;
    int cancels = 0;
    chooser.browse(
        {{"MP3", "*.mp3;"}, {"IMAGE", "*.jpg;*.png;"}}, [&](const std::string& p) { chosen.push_back(p); },
        [&] { ++cancels; });
    // browse() returned: the dialog waits without a loop of its own.
    QFileDialog* dialog = chooser.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(chooser.isOpen());
    EXPECT_EQ(dialog->windowTitle(), "Open");
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(desktop.path()).canonicalPath());
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"MP3 (*.mp3)", "IMAGE (*.jpg *.png)"}));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_TRUE(chosen.empty());

    dialog->selectFile(file);
    // QFileDialog declares accept() protected, while QDialog has it public. The call through the
    // base still runs the QFileDialog override, since accept() is virtual.
    static_cast<QDialog*>(dialog)->accept(); // as the Open button does
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(QFileInfo(QString::fromStdString(chosen[0])).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(chooser.isOpen());
    EXPECT_EQ(chooser.dialog(), nullptr);
}

TEST_F(FileChooserTest, CancelAnswersOnceAndCloseSilences) {
    rt::DialogFileChooser chooser;
    int chosen = 0, cancels = 0;
    chooser.browse(
        {}, [&](const std::string&) { ++chosen; }, [&] { ++cancels; });
    ASSERT_NE(chooser.dialog(), nullptr);
    EXPECT_TRUE(chooser.dialog()->nameFilters().size() <= 1) << "no filter offers every file";
    chooser.dialog()->reject();
    EXPECT_EQ(cancels, 1);

    chooser.browse(
        {}, [&](const std::string&) { ++chosen; }, [&] { ++cancels; });
    // QPointer turns null if close() has already deleted the dialog. If the dialog is still alive,
    // rejecting it must reach neither callback, so cancels stays at the 1 from the first round.
    QPointer<QFileDialog> dialog = chooser.dialog();
    chooser.close();
    if (dialog) dialog->reject();
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(cancels, 1);
}

TEST_F(FileChooserTest, TestsPutAScriptedChooserInPlace) {
    auto scripted = std::make_shared<rt::ScriptedFileChooser>();
    rt::FileChooser::setFactory([scripted] { return scripted; });
    auto chooser = rt::FileChooser::create();
    ASSERT_EQ(chooser, scripted);

    std::string chosen;
    int cancels = 0;
    chooser->browse(
        {{"MP3", "*.mp3;"}}, [&](const std::string& p) { chosen = p; }, [&] { ++cancels; });
    EXPECT_TRUE(scripted->isOpen());
    ASSERT_EQ(scripted->filters().size(), 1u);
    EXPECT_EQ(scripted->filters()[0].patterns, "*.mp3;");
    EXPECT_TRUE(scripted->choose("/tmp/a.mp3"));
    EXPECT_EQ(chosen, "/tmp/a.mp3");
    EXPECT_FALSE(scripted->choose("/tmp/b.mp3")) << "one answer per browse";

    chooser->browse(
        {}, [&](const std::string& p) { chosen = p; }, [&] { ++cancels; });
    EXPECT_TRUE(scripted->cancel());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(scripted->browseCount(), 2);

    rt::FileChooser::setFactory({});
    EXPECT_NE(dynamic_cast<rt::DialogFileChooser*>(rt::FileChooser::create().get()), nullptr);
}

} // namespace
