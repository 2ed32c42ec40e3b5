#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// The local file system, in UTF-8 paths. Whole-file writes go through a
// temporary file that is synced, renamed into place and then its folder
// synced, so neither a crash nor a write that fails half-way leaves half a
// file behind. Everything is synchronous and meant for small files, except
// readAllAsync and writeAllInsideAsync, for files too big to read or write
// on the event thread.
class Files {
public:
    enum class Folder { Storage, Application, Documents, Desktop, Temp };

    // Storage: private to the application (created when first asked for);
    // Application: the folder of the executable, where "config/" lies.
    static std::string folder(Folder which);
    static std::string storageFolder() { return folder(Folder::Storage); }
    static std::string applicationFolder() { return folder(Folder::Application); }
    static std::string documentsFolder() { return folder(Folder::Documents); }
    static std::string desktopFolder() { return folder(Folder::Desktop); }
    static std::string tempFolder() { return folder(Folder::Temp); }
    // Tests point a folder elsewhere; none restores the system's.
    static void setFolderOverride(Folder which, std::optional<std::string> path);

    // A new, empty folder below the temporary folder on every call.
    static std::optional<std::string> createTempFolder();

    static bool exists(const std::string& path);
    static bool isFolder(const std::string& path);
    // Size in bytes of a file; none for a folder or nothing.
    static std::optional<std::int64_t> size(const std::string& path);
    // Creates the folder and its missing parents; true when it exists after.
    static bool createFolder(const std::string& path);

    static std::optional<std::string> readAll(const std::string& path);
    using ReadDone = std::function<void(std::optional<std::string> bytes)>;
    // Called on the event thread: reads the whole file on a worker thread and
    // hands done the bytes (none when unreadable) on the event thread, on a
    // later turn, and only while owner is still alive.
    static void readAllAsync(const std::string& path, std::weak_ptr<const void> owner, ReadDone done);
    static bool writeAll(const std::string& path, std::string_view bytes);
    // Replaces what is at `to`; the copy is written like writeAll.
    static bool copy(const std::string& from, const std::string& to);
    static bool removeFile(const std::string& path);

    // The same writes for paths built from outside data: refused when the
    // path leaves root, by name or through a symbolic link on the way
    // (SafePath::resolvesInside). A copy's source must stay inside too.
    static bool writeAllInside(const std::string& root, const std::string& path, std::string_view bytes);
    using WriteDone = std::function<void(bool written)>;
    // Called on the event thread, for files too big to write there: makes
    // the file's missing folders and writes it as writeAllInside does, both
    // on a worker thread, and hands done the outcome on the event thread, on
    // a later turn, and only while owner is still alive.
    static void writeAllInsideAsync(const std::string& root, const std::string& path, std::string bytes,
                                    std::weak_ptr<const void> owner, WriteDone done);
    static bool copyInside(const std::string& root, const std::string& from, const std::string& to);
    static bool createFolderInside(const std::string& root, const std::string& path);
    static bool removeFileInside(const std::string& root, const std::string& path);

    // Removes the folder with everything in it.
    static bool removeFolder(const std::string& path);
    // Names of the entries of a folder (files and folders), sorted.
    static std::vector<std::string> list(const std::string& folder);

    // For tests: each whole-file write accepts at most failAfterBytes bytes
    // and then fails, as on a full disk; folderSynced hears each folder
    // synced after a rename.
    struct TestHooks {
        std::optional<std::int64_t> failAfterBytes = std::nullopt;
        std::function<void(const std::string& folder)> folderSynced = nullptr;
    };
    static void setTestHooks(TestHooks hooks);
};

} // namespace rt
