/*
 * Keeps a user's binary blobs as rows of the page_data table and can re-key a row without touching
 * its bytes. Work runs in callbacks handed to the store, and results come out through captured
 * locals. The key takes placeholders ?1 to ?5 in every statement here, and further values start at
 * ?6.
 */
#include "PageData.h"

#include "SqliteStatement.h"
#include "Store.h"

namespace {

// The numbers must match bindKey(), which fills them for the lookups and for the update in move()
// alike.
constexpr const char* MATCH_KEY =
    "user_id = ?1 AND isbn = ?2 AND page_id = ?3 AND page_session_id = ?4 AND data_id = ?5";

void bindKey(SqliteStatement& statement, std::int64_t userId, const PageData::Key& key)
{
    statement.bind(1, userId)
        .bind(2, key.isbn)
        .bind(3, key.pageId)
        .bind(4, key.pageSessionId)
        .bind(5, key.dataId);
}

bool exists(sqlite3* db, std::int64_t userId, const PageData::Key& key)
{
    SqliteStatement select(db, std::string("SELECT 1 FROM page_data WHERE ") + MATCH_KEY);
    bindKey(select, userId, key);
    return select.step();
}

} // namespace

PageData::PageData(Store& store) : _store(store) {}

void PageData::save(std::int64_t userId, const Key& key, std::string_view bytes)
{
    _store.write([&](sqlite3* db) {
        SqliteStatement upsert(
            db, "INSERT INTO page_data (user_id, isbn, page_id, page_session_id, data_id, bytes) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                "ON CONFLICT (user_id, isbn, page_id, page_session_id, data_id) "
                "DO UPDATE SET bytes = excluded.bytes");
        bindKey(upsert, userId, key);
        upsert.bind(6, bytes).step();
    });
}

std::optional<std::string> PageData::load(std::int64_t userId, const Key& key)
{
    std::optional<std::string> bytes;
    _store.read([&](sqlite3* db) {
        SqliteStatement select(db, std::string("SELECT bytes FROM page_data WHERE ") + MATCH_KEY);
        bindKey(select, userId, key);
        if (select.step())
            bytes = select.columnBytes(0);
    });
    return bytes;
}

PageData::MoveResult PageData::move(std::int64_t userId, const Key& from, const Key& to)
{
    MoveResult result = MoveResult::Moved;
    // Both lookups and the update share one write callback, so no other writer can take the target
    // key in between.
    _store.write([&](sqlite3* db) {
        if (!exists(db, userId, from)) {
            result = MoveResult::SourceMissing;
            return;
        }
        // A move onto the same key ends here as TargetTaken, because the source row itself is
        // found.
        if (exists(db, userId, to)) {
            result = MoveResult::TargetTaken;
            return;
        }
        SqliteStatement update(db, "UPDATE page_data SET isbn = ?6, page_id = ?7, "
                                   "page_session_id = ?8, data_id = ?9 WHERE " +
                                       std::string(MATCH_KEY));
        // The old key selects the row and the new one fills ?6 to ?9; user_id is not set, so the
        // data stays with its user.
        bindKey(update, userId, from);
        update.bind(6, to.isbn).bind(7, to.pageId).bind(8, to.pageSessionId).bind(9, to.dataId).step();
    });
    return result;
}
