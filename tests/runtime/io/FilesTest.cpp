/*
 * Runs the static functions of rt::Files against a real temporary folder that each test gets fresh
 * from its fixture. Synchronous calls are checked by reading the disk back. Asynchronous calls
 * work on the global thread pool, so tests first drain the pool and then deliver the posted events
 * before they look at the answers. Two tables of lambdas put several write functions through the
 * same checks, one for writes that fail half-way and one for links that lead out of a root. Test
 * hooks and folder overrides are set through static calls and outlast the call they are meant for,
 * so the tests reset them by hand.
 */
#include "runtime/io/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

using rt::Files;

namespace {

class FilesTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs with paths
    // built on a folder that was never created.
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    // Joins as plain text and cleans nothing, so a ".." in rel reaches the function under test
    // unchanged. The link tests depend on that.
    std::string path(const std::string& rel) const { return tmp.path().toStdString() + "/" + rel; }
    QTemporaryDir tmp;
};

// Lets every worker finish, then delivers what they posted to the event thread.
void finishAsyncReads() {
    // The order matters: with the two calls swapped, a worker still running would post after the
    // delivery and its answer would stay in the queue. sendPostedEvents serves the calling
    // thread's queue, so call this from the event thread.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
}

TEST_F(FilesTest, WholeFilesRoundTripAndReplaceAtomically) {
    // The explicit length 9 keeps the leading NUL, which would otherwise end the string at once.
    // The CR LF at the end would show any text-mode translation, as the size would no longer be 9.
    const std::string bytes = std::string("\0\x01\xFFzlib\r\n", 9);
    ASSERT_TRUE(Files::writeAll(path("a.bin"), bytes));
    EXPECT_EQ(Files::readAll(path("a.bin")), bytes);
    EXPECT_EQ(Files::size(path("a.bin")), 9);

    ASSERT_TRUE(Files::writeAll(path("a.bin"), "new"));
    EXPECT_EQ(Files::readAll(path("a.bin")), "new");
    ASSERT_TRUE(Files::writeAll(path("a.bin"), ""));
    // An empty file must give an optional holding an empty string. A nullopt, which stands for a
    // failed read, would not compare equal to "".
    EXPECT_EQ(Files::readAll(path("a.bin")), "");
    // Nothing but the file itself is left behind.
    EXPECT_EQ(Files::list(tmp.path().toStdString()), std::vector<std::string>{"a.bin"});
}

TEST_F(FilesTest, FailedWritesLeaveNothingHalfWritten) {
    ASSERT_TRUE(Files::createFolder(path("folder")));
    ASSERT_TRUE(Files::writeAll(path("folder/keep.txt"), "keep"));
    // Three ways to fail: the parent folder is missing, the target is itself a folder, and the
    // path is empty. writeAll does not make parents, hence the check below that "missing" still
    // does not exist.
    EXPECT_FALSE(Files::writeAll(path("missing/x.txt"), "x"));
    EXPECT_FALSE(Files::writeAll(path("folder"), "x"));
    EXPECT_FALSE(Files::writeAll("", "x"));
    EXPECT_FALSE(Files::exists(path("missing")));
    EXPECT_TRUE(Files::isFolder(path("folder")));
    EXPECT_EQ(Files::list(path("folder")), std::vector<std::string>{"keep.txt"});
}

// Whole-file writes a test can make fail half-way: a plain write would leave
// the target cut short.
const std::pair<const char*, std::function<bool(const std::string& source, const std::string& target,
                                                const std::string& bytes)>>
    kWholeFileWrites[] = {
        {"writeAll", [](const std::string&, const std::string& target,
                        const std::string& bytes) { return Files::writeAll(target, bytes); }},
        {"copy",
         [](const std::string& source, const std::string& target, const std::string& bytes) {
             return Files::writeAll(source, bytes) && Files::copy(source, target);
         }},
};

TEST_F(FilesTest, AWriteThatFailsHalfWayLeavesTheOldContentWhole) {
    const std::string old = "the old content, whole";
    // With 300000 bytes to write and the hook failing after 100000, the write breaks a third of
    // the way in. The old content is only 22 bytes, so a target that was overwritten in place
    // could not be mistaken for it.
    const std::string bytes = std::string(300000, 'n');
    for (const auto& [name, write] : kWholeFileWrites) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Files::writeAll(path("target"), old));
        Files::setTestHooks({.failAfterBytes = 100000});
        const bool written = write(path("source"), path("target"), bytes);
        // Cleared right after the write, because the hook would also cut short the later writes of
        // this loop that are expected to succeed.
        Files::setTestHooks({});
        EXPECT_FALSE(written);
        const auto left = Files::readAll(path("target"));
        // Compared with == inside EXPECT_TRUE so that a failure prints a byte count and not up to
        // 300000 characters.
        EXPECT_TRUE(left == old) << "left " << (left ? left->size() : 0) << " bytes";
        // The source may or may not exist at this point, so the result is ignored. It has to go
        // before the listing, which accepts nothing but the target.
        Files::removeFile(path("source"));
        EXPECT_EQ(Files::list(tmp.path().toStdString()), std::vector<std::string>{"target"}) << "no temporary file";
        // The limit gone, the same write goes through.
        EXPECT_TRUE(write(path("source"), path("target"), bytes));
        EXPECT_TRUE(Files::readAll(path("target")) == bytes);
    }
}

TEST_F(FilesTest, AtomicWritesSyncTheFolderAfterTheRename) {
    // The hook's folder is compared as text, so links in the temporary folder's own path are
    // resolved first. Without this the test would fail wherever the temp location is reached
    // through a link.
    const std::string folder = QFileInfo(tmp.path()).canonicalFilePath().toStdString();
    ASSERT_TRUE(Files::createFolder(path("sub")));
    ASSERT_TRUE(Files::writeAll(path("source"), "fresh"));
    for (const auto& [name, write] : kWholeFileWrites) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Files::writeAll(path("sub/target"), "old"));
        // What the target holds when its folder is synced tells the order.
        std::vector<std::pair<std::string, std::optional<std::string>>> synced;
        // The hook reads the target at the moment of the sync. A sync before the rename would
        // record "old"; one after it records "fresh".
        Files::setTestHooks({.folderSynced = [&](const std::string& f) {
            synced.emplace_back(f, Files::readAll(path("sub/target")));
        }});
        const bool written = write(path("source"), path("sub/target"), "fresh");
        Files::setTestHooks({});
        EXPECT_TRUE(written);
        // Must be fatal, since back() on an empty vector is undefined.
        ASSERT_FALSE(synced.empty());
        // Only the last sync is compared: the copy entry writes its source first, which lies in
        // the outer folder and may add a sync of its own.
        EXPECT_EQ(synced.back(), std::make_pair(folder + "/sub", std::optional<std::string>("fresh")));
    }
}

TEST_F(FilesTest, FoldersAreMadeWithParentsListedAndRemoved) {
    ASSERT_TRUE(Files::createFolder(path("velmorarydex/9784/pages")));
    EXPECT_TRUE(Files::createFolder(path("velmorarydex/9784/pages"))) << "an existing folder is fine";
    ASSERT_TRUE(Files::writeAll(path("velmorarydex/download.list"), "9784"));
    ASSERT_TRUE(Files::writeAll(path("velmorarydex/.hidden"), "h"));
    // The listing holds bare names of direct children, hidden ones and folders included, in byte
    // order: '.' sorts before '9', and '9' before 'd'. The nested "pages" does not show up.
    EXPECT_EQ(Files::list(path("velmorarydex")), (std::vector<std::string>{".hidden", "9784", "download.list"}));
    EXPECT_TRUE(Files::isFolder(path("velmorarydex/9784")));
    EXPECT_FALSE(Files::isFolder(path("velmorarydex/download.list")));
    // A folder has no size, which is told apart from a size of 0.
    EXPECT_EQ(Files::size(path("velmorarydex/9784")), std::nullopt);
    EXPECT_TRUE(Files::list(path("nothing")).empty());

    EXPECT_FALSE(Files::removeFile(path("velmorarydex/9784"))) << "removeFile leaves folders alone";
    EXPECT_FALSE(Files::removeFolder(path("velmorarydex/download.list")));
    EXPECT_TRUE(Files::removeFile(path("velmorarydex/download.list")));
    EXPECT_FALSE(Files::exists(path("velmorarydex/download.list")));
    // Removing what is already gone counts as a failure, so callers cannot take false to mean that
    // the file is still there.
    EXPECT_FALSE(Files::removeFile(path("velmorarydex/download.list")));
    // The folder still holds .hidden and 9784/pages, so this also shows that removeFolder takes a
    // whole tree and needs no empty folder.
    EXPECT_TRUE(Files::removeFolder(path("velmorarydex")));
    EXPECT_FALSE(Files::exists(path("velmorarydex")));
}

TEST_F(FilesTest, CopyReplacesTheTarget) {
    ASSERT_TRUE(Files::writeAll(path("from"), std::string(200000, 'x')));
    ASSERT_TRUE(Files::writeAll(path("to"), "old"));
    EXPECT_TRUE(Files::copy(path("from"), path("to")));
    EXPECT_EQ(Files::readAll(path("to")), std::string(200000, 'x'));
    // Copying a file onto itself must succeed and keep all 200000 bytes. A copy that emptied its
    // target before reading would destroy the source here.
    EXPECT_TRUE(Files::copy(path("from"), path("from")));
    EXPECT_EQ(Files::size(path("from")), 200000);
    // A missing source must fail without touching the target, which keeps its 200000 bytes from
    // the earlier copy.
    EXPECT_FALSE(Files::copy(path("missing"), path("to")));
    EXPECT_EQ(Files::size(path("to")), 200000);
}

TEST_F(FilesTest, AsyncReadsAnswerOnALaterTurnOfTheEventThread) {
    // 3145728 letters followed by four bytes, the first of them NUL. A result cut at the NUL would
    // lack the last four bytes and fail the comparison.
    const std::string big = std::string(3 << 20, 'x') + std::string("\0end", 4);
    ASSERT_TRUE(Files::writeAll(path("big.bin"), big));
    auto owner = std::make_shared<int>(0);
    struct Answer {
        std::optional<std::string> bytes;
        bool onEventThread;
    };
    std::map<std::string, Answer> answers;
    // The empty name stands for the temporary folder itself, so the three reads cover a file, a
    // missing path and a folder. The callback copies name because the loop variable is gone by the
    // time the answer arrives.
    for (const std::string name : {"big.bin", "missing.bin", ""})
        Files::readAllAsync(name.empty() ? tmp.path().toStdString() : path(name), owner,
                            [&answers, name](std::optional<std::string> bytes) {
                                answers[name] = {std::move(bytes), QThread::currentThread() == qApp->thread()};
                            });
    // waitForDone does not deliver this thread's posted events. Once it returns the workers are
    // finished, so an answer in the map here could only have come from a worker.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(answers.empty()) << "answers come from the event loop, not the worker";
    finishAsyncReads();
    // Fatal, because operator[] below would insert an empty entry for a missing answer, and its
    // nullopt would pass for a refused read.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers["big.bin"].bytes, big);
    EXPECT_EQ(answers["missing.bin"].bytes, std::nullopt);
    EXPECT_EQ(answers[""].bytes, std::nullopt) << "a folder is not read";
    for (const auto& [name, answer] : answers) EXPECT_TRUE(answer.onEventThread) << name;
}

TEST_F(FilesTest, AsyncReadsOfAnOwnerThatIsGoneAnswerNothing) {
    ASSERT_TRUE(Files::writeAll(path("a.bin"), "a"));
    auto owner = std::make_shared<int>(0);
    int answers = 0;
    Files::readAllAsync(path("a.bin"), owner, [&answers](std::optional<std::string>) { ++answers; });
    // The owner goes before any event is delivered, even if the worker has finished reading by
    // then. The count stays 0 only if the call does not keep the owner alive and the owner is
    // checked again at delivery.
    owner.reset();
    finishAsyncReads();
    EXPECT_EQ(answers, 0);
}

TEST_F(FilesTest, AsyncWritesMakeTheirFoldersAndAnswerOnTheEventThread) {
    const std::string big(3 * 1024 * 1024, 'w');
    auto owner = std::make_shared<int>(0);
    std::vector<std::pair<bool, bool>> answers;  // written, on the event thread
    // Neither a nor a/b exists yet. This call makes the missing folders itself, where plain
    // writeAll fails without its parent.
    Files::writeAllInsideAsync(tmp.path().toStdString(), path("a/b/big.bin"), big, owner, [&answers](bool written) {
        answers.emplace_back(written, QThread::currentThread() == qApp->thread());
    });
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(answers.empty()) << "answers come from the event loop, not the worker";
    finishAsyncReads();
    EXPECT_EQ(answers, (std::vector<std::pair<bool, bool>>{{true, true}}));
    EXPECT_EQ(Files::readAll(path("a/b/big.bin")), big);

    // A write that fails leaves what was there; an owner gone hears nothing.
    Files::setTestHooks({.failAfterBytes = 10});
    // The text is 18 bytes long and the hook stops writing after 10, so the write fails inside the
    // worker.
    Files::writeAllInsideAsync(tmp.path().toStdString(), path("a/b/big.bin"), "short but too long", owner,
                               [&answers](bool written) { answers.emplace_back(written, true); });
    // The hook may only be cleared after this, because the write runs on a worker and could
    // otherwise start with no limit set.
    finishAsyncReads();
    Files::setTestHooks({});
    EXPECT_EQ(answers.back(), (std::pair<bool, bool>{false, true}));
    EXPECT_EQ(Files::readAll(path("a/b/big.bin")), big);
    // The owner decides about the answer, not about the write. Had the callback run, answers would
    // be empty; it must still hold the two earlier entries, while c.bin is on disk all the same.
    Files::writeAllInsideAsync(tmp.path().toStdString(), path("c.bin"), "c", owner, [&answers](bool) { answers.clear(); });
    owner.reset();
    finishAsyncReads();
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(Files::readAll(path("c.bin")), "c");
}

TEST_F(FilesTest, FoldersOfTheSystemCanBeOverriddenAndTempFoldersAreNewEachTime) {
    Files::setFolderOverride(Files::Folder::Temp, tmp.path().toStdString());
    Files::setFolderOverride(Files::Folder::Storage, path("storage"));
    EXPECT_EQ(Files::storageFolder(), path("storage"));
    const auto a = Files::createTempFolder();
    const auto b = Files::createTempFolder();
    // nullopt lifts an override. Both are lifted before the first ASSERT, which could leave the
    // test early and let the overrides reach later tests.
    Files::setFolderOverride(Files::Folder::Temp, std::nullopt);
    Files::setFolderOverride(Files::Folder::Storage, std::nullopt);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_TRUE(Files::isFolder(*a));
    EXPECT_TRUE(Files::list(*a).empty());
    // section drops the last path part, so "/t/x/new" becomes "/t/x". The new folder must
    // therefore be a direct child of the overridden temp folder.
    EXPECT_EQ(QDir(QString::fromStdString(*a)).absolutePath().section('/', 0, -2), tmp.path());
    EXPECT_NE(Files::storageFolder(), path("storage"));
    EXPECT_FALSE(Files::applicationFolder().empty());
}

// A root with links that lead out of it, and a secret beside it.
class FilesLinksTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        namespace fs = std::filesystem;
        ASSERT_TRUE(Files::createFolder(path("root/inside")));
        ASSERT_TRUE(Files::createFolder(path("outside")));
        ASSERT_TRUE(Files::writeAll(path("outside/secret.txt"), "secret"));
        ASSERT_TRUE(Files::writeAll(path("root/inside/a.txt"), "a"));
        fs::create_directory_symlink(path("outside"), path("root/out"));
        fs::create_symlink(path("outside/secret.txt"), path("root/secret.txt"));
        // The target does not exist. A write that followed this link would create outside/new.txt,
        // which the listing of "outside" in the test would show.
        fs::create_symlink(path("outside/new.txt"), path("root/dangling.txt"));
    }
    std::string root() const { return path("root"); }
};

TEST_F(FilesLinksTest, WritesInsideARootRefuseLinksThatLeaveIt) {
    struct Write {
        const char* name;
        // True where the function needs something at p to work on. The closing good case then
        // creates that file first.
        bool readsThePath;
        std::function<bool(const std::string&)> write;
    } writes[] = {
        {"writeAllInside", false, [this](const std::string& p) { return Files::writeAllInside(root(), p, "new"); }},
        {"writeAllInsideAsync", false,
         [this](const std::string& p) {
             // The owner has to live until finishAsyncReads returns. If it went earlier the answer
             // would be dropped and written would stay false, which looks just like a refusal.
             auto owner = std::make_shared<int>(0);
             bool written = false;
             Files::writeAllInsideAsync(root(), p, "new", owner, [&written](bool w) { written = w; });
             finishAsyncReads();
             return written;
         }},
        {"copyInside to", false,
         [this](const std::string& p) { return Files::copyInside(root(), path("root/inside/a.txt"), p); }},
        {"copyInside from", true,
         [this](const std::string& p) { return Files::copyInside(root(), p, path("root/inside/copy.txt")); }},
        {"createFolderInside", false,
         [this](const std::string& p) { return Files::createFolderInside(root(), p + "/sub"); }},
        {"removeFileInside", true, [this](const std::string& p) { return Files::removeFileInside(root(), p); }},
    };
    for (const auto& w : writes) {
        // The escapes use different routes: an existing file behind a folder link, a new path
        // behind it, a link to a file, a link to a missing file, and plain dots.
        for (const std::string escape : {"root/out/secret.txt", "root/out/new/x.txt", "root/secret.txt",
                                         "root/dangling.txt", "root/../outside/secret.txt"}) {
            SCOPED_TRACE(std::string(w.name) + " " + escape);
            EXPECT_FALSE(w.write(path(escape)));
            // A false result alone is not enough. After each attempt the outside file must be
            // unchanged, nothing may have been added beside it, and nothing may have been copied
            // in.
            EXPECT_EQ(Files::readAll(path("outside/secret.txt")), "secret");
            EXPECT_EQ(Files::list(path("outside")), std::vector<std::string>{"secret.txt"});
            EXPECT_FALSE(Files::exists(path("root/inside/copy.txt")));
        }
        SCOPED_TRACE(w.name);
        if (w.readsThePath) {
            ASSERT_TRUE(Files::writeAll(path("root/inside/b"), "b"));
        }
        // Guards against a function that simply refuses everything: the same lambda must succeed
        // for a path that stays inside.
        EXPECT_TRUE(w.write(path("root/inside/b"))) << "a path inside still works";
        // Depending on the entry, b is now a file, a folder holding "sub", or gone. Each remover
        // leaves the other kind alone, so both are called and their results ignored.
        Files::removeFolder(path("root/inside/b"));
        Files::removeFile(path("root/inside/b"));
        Files::removeFile(path("root/inside/copy.txt"));
    }
    EXPECT_EQ(Files::list(path("root/inside")), std::vector<std::string>{"a.txt"});
}

} // namespace
