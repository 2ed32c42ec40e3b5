#include "runtime/io/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <map>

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

constexpr qint64 kCopyChunk = 1 << 16;

} // namespace

std::string Files::folder(Folder which) {
    auto it = overrides().find(which);
    return it != overrides().end() ? it->second : systemFolder(which);
}

void Files::setFolderOverride(Folder which, std::optional<std::string> path) {
    if (path)
        overrides()[which] = *path;
    else
        overrides().erase(which);
}

std::optional<std::string> Files::createTempFolder() {
    QTemporaryDir dir(q(tempFolder()) + "/reader-XXXXXX");
    if (!dir.isValid()) return std::nullopt;
    dir.setAutoRemove(false);
    return dir.path().toStdString();
}

bool Files::exists(const std::string& path) { return !path.empty() && QFileInfo::exists(q(path)); }

bool Files::isFolder(const std::string& path) { return !path.empty() && QFileInfo(q(path)).isDir(); }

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
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes.toStdString();
}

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
                if (auto alive = owner.lock(); alive && done) done(std::move(bytes));
            },
            Qt::QueuedConnection);
    });
}

bool Files::writeAll(const std::string& path, std::string_view bytes) {
    if (path.empty() || isFolder(path)) return false;
    QSaveFile file(q(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool Files::copy(const std::string& from, const std::string& to) {
    QFile source(q(from));
    if (from.empty() || !QFileInfo(source).isFile() || !source.open(QIODevice::ReadOnly)) return false;
    if (to.empty() || isFolder(to)) return false;
    // Copying a file onto itself would empty it.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(q(to)).canonicalFilePath()) return true;
    QSaveFile target(q(to));
    if (!target.open(QIODevice::WriteOnly)) return false;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kCopyChunk);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            target.cancelWriting();
            return false;
        }
        if (target.write(chunk) != chunk.size()) {
            target.cancelWriting();
            return false;
        }
    }
    return target.commit();
}

bool Files::removeFile(const std::string& path) {
    const QFileInfo info(q(path));
    if (path.empty() || info.isDir() || !(info.exists() || info.isSymLink())) return false;
    return QFile::remove(q(path));
}

bool Files::removeFolder(const std::string& path) {
    const QFileInfo info(q(path));
    if (path.empty() || !info.isDir() || info.isSymLink()) return false;
    return QDir(q(path)).removeRecursively();
}

std::vector<std::string> Files::list(const std::string& folder) {
    std::vector<std::string> names;
    if (!isFolder(folder)) return names;
    const QStringList entries =
        QDir(q(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries) names.push_back(e.toStdString());
    return names;
}

} // namespace rt
