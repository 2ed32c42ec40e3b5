/*
 * Opens the SQLite database, creates its tables and lends connections to callers that pass in
 * their work as a function. read() and write() lease a connection, run the work and give it back
 * even when the work throws; write() also wraps it in a transaction. A lease opens a new
 * connection when none is idle, so the pool grows to the largest number in use at once and shrinks
 * only when the Store is destroyed. Errors leave as StoreError.
 */
#include "Store.h"

#include "SqliteStatement.h"

#include <sqlite3.h>

namespace {

constexpr int BUSY_TIMEOUT_MS = 10000;

void exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocates the message, so it is copied before it is freed and the exception is
        // thrown.
        std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw StoreError("sqlite: " + text);
    }
}

// Keys are blobs so that every byte of a name the client sent is kept and
// compared exactly.
constexpr const char* SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS users (
    id INTEGER PRIMARY KEY,
    name BLOB NOT NULL UNIQUE,
    hash BLOB NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
    token_hash BLOB PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    last_used INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS profiles (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    isbn BLOB NOT NULL,
    data_id BLOB NOT NULL,
    document BLOB NOT NULL,
    PRIMARY KEY (user_id, isbn, data_id)
);
CREATE TABLE IF NOT EXISTS page_data (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    isbn BLOB NOT NULL,
    page_id BLOB NOT NULL,
    page_session_id BLOB NOT NULL,
    data_id BLOB NOT NULL,
    bytes BLOB NOT NULL,
    PRIMARY KEY (user_id, isbn, page_id, page_session_id, data_id)
);
)sql";

// A link in the data folder could put the database (users, password hashes)
// where the site serves it, or write it anywhere.
void refuseLinks(const std::filesystem::path& dataFolder)
{
    std::error_code ec;
    // Looks at the direct entries of the folder, not into subfolders. An error while listing ends
    // the loop and is reported after it, so a folder read halfway does not pass.
    for (std::filesystem::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec))
            throw StoreError("the data folder must hold no symbolic links, and " +
                             it->path().filename().string() + " is one");
    }
    if (ec)
        throw StoreError("cannot read the data folder: " + ec.message());
}

} // namespace

Store::Store(const std::filesystem::path& dataFolder)
{
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    if (ec)
        throw StoreError("cannot create the data folder: " + ec.message());
    refuseLinks(dataFolder);
    // The database refuses to open through a link anywhere in its path; links
    // above the data folder (a linked home folder) are resolved here.
    const auto folder = std::filesystem::canonical(dataFolder, ec);
    if (ec)
        throw StoreError("cannot find the data folder: " + ec.message());
    _file = folder / FILE_NAME;
    // Must be asked before connect(), which creates a missing file and would make the answer false
    // each time.
    _created = !std::filesystem::exists(_file);

    sqlite3* db = connect();
    try {
        createSchema(db);
    } catch (...) {
        // The destructor does not run when a constructor throws, and the connection is not in
        // _idle yet, so it is closed here.
        sqlite3_close(db);
        throw;
    }
    _idle.push_back(db);
}

Store::~Store()
{
    // Closes idle connections only, so no read() or write() may still be running.
    for (sqlite3* db : _idle)
        sqlite3_close(db);
}

sqlite3* Store::connect() const
{
    sqlite3* db = nullptr;
    // Later connections refuse a database file that became a link after the start.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(_file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still hands back a handle that holds the error text and has to be
        // closed; it is null when memory ran out, and closing null does nothing.
        std::string text = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StoreError("cannot open the database: " + text);
    }
    try {
        sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
        exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    return db;
}

void Store::createSchema(sqlite3* db) const
{
    exec(db, "BEGIN IMMEDIATE");
    try {
        exec(db, SCHEMA);
        exec(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

sqlite3* Store::lease()
{
    {
        // The lock ends with this block, so opening a new connection does not hold up threads that
        // give theirs back.
        std::lock_guard lock(_mutex);
        if (!_idle.empty()) {
            sqlite3* db = _idle.back();
            _idle.pop_back();
            return db;
        }
    }
    return connect();
}

void Store::giveBack(sqlite3* db)
{
    std::lock_guard lock(_mutex);
    _idle.push_back(db);
}

void Store::read(const std::function<void(sqlite3*)>& work)
{
    sqlite3* db = lease();
    try {
        work(db);
    } catch (...) {
        giveBack(db);
        throw;
    }
    giveBack(db);
}

void Store::write(const std::function<void(sqlite3*)>& work)
{
    // Taken before the lease, so that queued writers hold no connections. The mutex is not
    // recursive: `work` must not call write() on the same Store.
    std::lock_guard writing(_writer);
    sqlite3* db = lease();
    try {
        exec(db, "BEGIN IMMEDIATE");
        try {
            work(db);
            exec(db, "COMMIT");
        } catch (...) {
            // The result is ignored so that a failed rollback, for instance because SQLite has
            // already rolled back, does not replace the first error.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (...) {
        giveBack(db);
        throw;
    }
    giveBack(db);
}
