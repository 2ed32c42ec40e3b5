/*
 * Runs one SQLite statement from prepare to finalize and turns error codes into StoreError.
 * Callers bind values, call step(), and read columns while it returns true.
 */
#include "SqliteStatement.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : _db(db)
{
    // The length is passed along, so the SQL needs no terminating zero. When this throws, the
    // destructor does not run, but SQLite leaves no statement behind after a failed prepare.
    check(sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &_statement, nullptr),
          "prepare");
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(_statement);
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view bytes)
{
    // A zero-length blob needs a non-null pointer, or SQLite stores NULL.
    static const char empty = 0;
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go away right after
    // bind().
    check(sqlite3_bind_blob64(_statement, index, bytes.empty() ? &empty : bytes.data(),
                              bytes.size(), SQLITE_TRANSIENT),
          "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value)
{
    check(sqlite3_bind_int64(_statement, index, value), "bind");
    return *this;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    check(rc, "step");
    return false;
}

std::string SqliteStatement::columnBytes(int index) const
{
    // NULL and a zero-length blob both give a null pointer here, and both come back as an empty
    // string.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(_statement, index));
    const int size = sqlite3_column_bytes(_statement, index);
    return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

std::int64_t SqliteStatement::columnInt(int index) const
{
    return sqlite3_column_int64(_statement, index);
}

void SqliteStatement::check(int rc, const char* what) const
{
    if (rc != SQLITE_OK)
        throw StoreError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(_db));
}
