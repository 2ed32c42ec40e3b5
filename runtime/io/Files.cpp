/*
 * Reads, writes, copies, lists and removes files and folders through Qt, reporting failure by a
 * false or empty result. Writes and copies end in replaceFile, which fills a temporary file and
 * renames it over the target, so a failure midway leaves the old file whole. The Inside variants
 * add a SafePath check against a root; for writes and copies it travels down as the callback
 * `stays`. The async variants do the blocking work on the thread pool and queue the answer back to
 * the calling thread. Folder overrides and test hooks are shared by the whole process.
 */
#include "runtime/io/Files.h"

#include "runtime/io/SafePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <map>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace rt {

namespace {

std::map<Files::Folder, std::string>& overrides() {
    static std::map<Files::Folder, std::string> map;
    return map;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string systemFolder(Files::Folder which) {
    switch (which) {
        case Files::Folder::Storage: {
            const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
            // Qt names this folder without creating it, so it is made here before anyone writes
            // into it.
            QDir().mkpath(path);
            return path.toStdString();
        }
        case Files::Folder::Application: return QCoreApplication::applicationDirPath().toStdString();
        case Files::Folder::Documents:
            return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
        case Files::Folder::Desktop:
            return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
        case Files::Folder::Temp: return QDir::tempPath().toStdString();
    }
    return {};
}

// Bytes copied per read, 65536, so a large file is not held in memory whole.
constexpr qint64 kCopyChunk = 1 << 16;

Files::TestHooks& testHooks() {
    static Files::TestHooks hooks;
    return hooks;
}

// Writes a chunk whole; a test's byte limit cuts it short and fails it.
bool writeChunk(QSaveFile& file, const char* data, qint64 size, qint64& written) {
    qint64 allowed = size;
    // With a limit of 10 and 8 bytes written, a chunk of 5 is cut to 2: those reach the file,
    // written becomes 10 and the call fails.
    if (const auto& limit = testHooks().failAfterBytes) allowed = std::clamp<qint64>(*limit - written, 0, size);
    if (allowed > 0 && file.write(data, allowed) != allowed) return false;
    written += allowed;
    return allowed == size;
}

// A rename is durable only once the folder holding the new entry is synced.
bool syncFolderOf(const QString& path) {
    // Links are resolved first, so for a linked path the folder synced is the one that holds the
    // real file.
    const QString folder = QFileInfo(QFileInfo(path).canonicalFilePath()).absolutePath();
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot sync a folder: nothing more can be done there.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    // errno was looked at before close, which may overwrite it.
    if (!synced) return false;
#endif
    if (testHooks().folderSynced) testHooks().folderSynced(folder.toStdString());
    return true;
}

// Fills a temporary file beside path and renames it into place. `stays` is
// asked again just before the rename: a link put on the way meanwhile is
// still refused.
bool replaceFile(const std::string& path, const std::function<bool(QSaveFile&)>& fill,
                 const std::function<bool()>& stays) {
    QSaveFile file(q(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The check follows the filling, which may take long enough for the path to change. Cancelling
    // drops the temporary file and leaves the target as it was.
    if (!fill(file) || !stays()) {
        file.cancelWriting();
        return false;
    }
    // A false may also mean that the new file is in place but its folder could not be synced.
    return file.commit() && syncFolderOf(q(path));
}

bool writeWhole(const std::string& path, std::string_view bytes, const std::function<bool()>& stays) {
    // Asked here as well, so that a refused path gets no temporary file beside it.
    if (path.empty() || Files::isFolder(path) || !stays()) return false;
    return replaceFile(
        path,
        [&](QSaveFile& file) {
            qint64 written = 0;
            return writeChunk(file, bytes.data(), static_cast<qint64>(bytes.size()), written);
        },
        stays);
}

bool copyWhole(const std::string& from, const std::string& to, const std::function<bool()>& stays) {
    QFile source(q(from));
    // The check comes before the open, so a refused source is not opened at all.
    if (from.empty() || !QFileInfo(source).isFile() || !stays() || !source.open(QIODevice::ReadOnly)) return false;
    if (to.empty() || Files::isFolder(to)) return false;
    // Copying a file onto itself would empty it.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(q(to)).canonicalFilePath()) return true;
    return replaceFile(
        to,
        [&](QSaveFile& target) {
            qint64 written = 0;
            while (!source.atEnd()) {
                const QByteArray chunk = source.read(kCopyChunk);
                // A failed read also gives an empty chunk; the error state tells it from a plain
                // end of file.
                if (chunk.isEmpty() && source.error() != QFileDevice::NoError) return false;
                if (!writeChunk(target, chunk.constData(), chunk.size(), written)) return false;
            }
            return true;
        },
        stays);
}

} // namespace

void Files::setTestHooks(TestHooks hooks) { testHooks() = std::move(hooks); }

// An override is returned as given and systemFolder is not called, so an overridden Storage folder
// is not created here.
std::string Files::folder(Folder which) {
    auto it = overrides().find(which);
    return it != overrides().end() ? it->second : systemFolder(which);
}

// Passing nullopt drops the override and brings the system folder back.
void Files::setFolderOverride(Folder which, std::optional<std::string> path) {
    if (path)
        overrides()[which] = *path;
    else
        overrides().erase(which);
}

std::optional<std::string> Files::createTempFolder() {
    QTemporaryDir dir(q(tempFolder()) + "/reader-XXXXXX");
    if (!dir.isValid()) return std::nullopt;
    // dir is destroyed on return and would take the folder with it. From here on, removing the
    // folder is up to the caller.
    dir.setAutoRemove(false);
    return dir.path().toStdString();
}

bool Files::exists(const std::string& path) { return !path.empty() && QFileInfo::exists(q(path)); }

bool Files::isFolder(const std::string& path) { return !path.empty() && QFileInfo(q(path)).isDir(); }

// An empty file gives 0; nullopt means there is no regular file at path.
std::optional<std::int64_t> Files::size(const std::string& path) {
    const QFileInfo info(q(path));
    if (path.empty() || !info.isFile()) return std::nullopt;
    return info.size();
}

bool Files::createFolder(const std::string& path) { return !path.empty() && QDir().mkpath(q(path)); }

std::optional<std::string> Files::readAll(const std::string& path) {
    QFile file(q(path));
    if (path.empty() || QFileInfo(file).isDir() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // QFile::readAll returns what it got even after an error, so without this a partly read file
    // would pass for the whole one.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes.toStdString();
}

// The calling thread needs a running event loop, since receiver belongs to that thread and done
// runs there. done gets nullopt when the read fails, and is not called once owner has expired.
void Files::readAllAsync(const std::string& path, std::weak_ptr<const void> owner, ReadDone done) {
    // The answer is posted to an object of the event thread made for it
    // alone: it lives until it has answered, so the worker never posts to
    // something gone.
    auto* receiver = new QObject();
    QThreadPool::globalInstance()->start([receiver, path, owner = std::move(owner), done = std::move(done)]() mutable {
        std::optional<std::string> bytes = readAll(path);
        QMetaObject::invokeMethod(
            receiver,
            [receiver, owner = std::move(owner), done = std::move(done), bytes = std::move(bytes)]() mutable {
                receiver->deleteLater();
                // Locked here rather than in the worker, so owner stays alive through the call to
                // done and is not kept alive by the read.
                if (auto alive = owner.lock(); alive && done) done(std::move(bytes));
            },
            Qt::QueuedConnection);
    });
}

bool Files::writeAll(const std::string& path, std::string_view bytes) {
    return writeWhole(path, bytes, [] { return true; });
}

bool Files::copy(const std::string& from, const std::string& to) { return copyWhole(from, to, [] { return true; }); }

bool Files::removeFile(const std::string& path) {
    const QFileInfo info(q(path));
    // exists follows a link and says no when its target is gone, so isSymLink lets such a link be
    // removed. A link to a folder counts as a folder and is refused.
    if (path.empty() || info.isDir() || !(info.exists() || info.isSymLink())) return false;
    return QFile::remove(q(path));
}

bool Files::writeAllInside(const std::string& root, const std::string& path, std::string_view bytes) {
    return writeWhole(path, bytes, [&] { return SafePath::resolvesInside(path, root); });
}

void Files::writeAllInsideAsync(const std::string& root, const std::string& path, std::string bytes,
                                std::weak_ptr<const void> owner, WriteDone done) {
    // Answered as readAllAsync answers.
    auto* receiver = new QObject();
    QThreadPool::globalInstance()->start(
        [receiver, root, path, bytes = std::move(bytes), owner = std::move(owner), done = std::move(done)]() mutable {
            const std::string folder = QFileInfo(q(path)).path().toStdString();
            // The folder comes first because the temporary file is made in it. It stays even if
            // the write then fails.
            const bool written = createFolderInside(root, folder) && writeAllInside(root, path, bytes);
            QMetaObject::invokeMethod(
                receiver,
                [receiver, owner = std::move(owner), done = std::move(done), written] {
                    receiver->deleteLater();
                    if (auto alive = owner.lock(); alive && done) done(written);
                },
                Qt::QueuedConnection);
        });
}

bool Files::copyInside(const std::string& root, const std::string& from, const std::string& to) {
    // Both ends are checked each time, so the source must still resolve inside root after it has
    // been read.
    return copyWhole(from, to, [&] { return SafePath::resolvesInside(from, root) && SafePath::resolvesInside(to, root); });
}

// True as well when the folder is already there, which writeAllInsideAsync relies on for a second
// file in the same folder.
bool Files::createFolderInside(const std::string& root, const std::string& path) {
    return SafePath::resolvesInside(path, root) && createFolder(path);
}

bool Files::removeFileInside(const std::string& root, const std::string& path) {
    return SafePath::resolvesInside(path, root) && removeFile(path);
}

bool Files::removeFolder(const std::string& path) {
    const QFileInfo info(q(path));
    // isDir follows links, so a link to a folder has to be ruled out separately.
    if (path.empty() || !info.isDir() || info.isSymLink()) return false;
    // A false can come after part of the contents is already gone.
    return QDir(q(path)).removeRecursively();
}

// Gives bare names sorted by name, folders and hidden entries included. The list is empty for a
// missing folder just as for an empty one.
std::vector<std::string> Files::list(const std::string& folder) {
    std::vector<std::string> names;
    if (!isFolder(folder)) return names;
    const QStringList entries =
        QDir(q(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries) names.push_back(e.toStdString());
    return names;
}

} // namespace rt
