#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

struct sqlite3;

// The SQLite database in the data folder. Request threads lease connections from
// a small pool; WAL lets readers run beside the one writer, and the busy timeout
// covers other processes (expire-sessions) holding the write lock.
class Store {
public:
    static constexpr const char* FILE_NAME = "content.sqlite";

    // Creates the data folder and the database when missing. Throws StoreError.
    explicit Store(const std::filesystem::path& dataFolder);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // True when this Store made the database file: the data folder is new.
    bool created() const { return _created; }

    void read(const std::function<void(sqlite3*)>& work);
    // One transaction, taken with the write lock up front so that it never
    // fails an upgrade. Writers of this process queue on a mutex, which wakes
    // them in turn; the busy timeout is left for other processes. A throw from
    // `work` rolls it back.
    void write(const std::function<void(sqlite3*)>& work);

private:
    sqlite3* lease();
    void giveBack(sqlite3* db);
    sqlite3* connect() const;
    void createSchema(sqlite3* db) const;

    std::filesystem::path _file;
    bool _created = false;
    std::mutex _mutex; // guards _idle
    std::vector<sqlite3*> _idle;
    std::mutex _writer;
};
