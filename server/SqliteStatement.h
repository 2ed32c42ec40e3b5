#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// Storage failures travel as exceptions up to the script that asked; it answers
// an error document.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement. Values are only ever bound, never spliced into SQL.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Indices count from 1, as in SQLite. Text is bound as a blob so that keys
    // and documents come back byte-identical, whatever their encoding.
    SqliteStatement& bind(int index, std::string_view bytes);
    SqliteStatement& bind(int index, std::int64_t value);

    // True while a row is available; false when the statement is done.
    bool step();

    std::string columnBytes(int index) const;
    std::int64_t columnInt(int index) const;

private:
    void check(int rc, const char* what) const;

    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
};
