/*
 * Keeps one document per user, ISBN and data id in the profiles table, where save() replaces what
 * the key held before and load() reports an absent row as an unset optional.
 */
#include "Profiles.h"

#include "SqliteStatement.h"
#include "Store.h"

Profiles::Profiles(Store& store) : _store(store) {}

void Profiles::save(std::int64_t userId, std::string_view isbn, std::string_view dataId,
                    std::string_view document)
{
    _store.write([&](sqlite3* db) {
        // SQLite accepts this conflict clause only if a unique index or primary key covers exactly
        // these three columns, so a schema change has to keep one.
        SqliteStatement upsert(db, "INSERT INTO profiles (user_id, isbn, data_id, document) "
                                   "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (user_id, isbn, data_id) "
                                   "DO UPDATE SET document = excluded.document");
        upsert.bind(1, userId).bind(2, isbn).bind(3, dataId).bind(4, document).step();
    });
}

std::optional<std::string> Profiles::load(std::int64_t userId, std::string_view isbn,
                                          std::string_view dataId)
{
    std::optional<std::string> document;
    _store.read([&](sqlite3* db) {
        SqliteStatement select(db, "SELECT document FROM profiles "
                                   "WHERE user_id = ?1 AND isbn = ?2 AND data_id = ?3");
        select.bind(1, userId).bind(2, isbn).bind(3, dataId);
        if (select.step())
            document = select.columnBytes(0);
    });
    return document;
}
