/*
 * Issues session ids, resolves them to users and ends them, with one row per session. open()
 * returns the plain id and stores its hash; find() hashes what the client sends and looks that up.
 * Idle sessions go in two ways: open() sweeps them, and find() deletes the one it was asked for.
 * Times come from the injected clock in whole seconds.
 */
#include "Sessions.h"

#include "SqliteStatement.h"
#include "Store.h"

#include <sodium.h>

#include <chrono>

Sessions::Sessions(Store& store, std::int64_t idleSeconds, Clock clock)
    : _store(store), _idleSeconds(idleSeconds), _clock(std::move(clock))
{
    // sodium_init() returns 1 when the library is already running, so only a negative result is a
    // failure and other classes may call it too.
    if (sodium_init() < 0)
        throw StoreError("libsodium cannot start");
}

Sessions::Clock Sessions::systemClock()
{
    return [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

// Accepts just the form open() produces, so upper-case digits are refused, and find() turns other
// input away before hashing it or asking the database.
bool Sessions::wellFormed(std::string_view sessionId)
{
    if (sessionId.size() != 32)
        return false;
    for (char c : sessionId) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// No key or salt goes in, so an id gives the same hash each time and can be looked up by it. The
// result is raw bytes that may include zeros, hence the explicit length.
std::string Sessions::tokenHash(std::string_view sessionId)
{
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(sessionId.data()),
                       sessionId.size(), nullptr, 0);
    return std::string(reinterpret_cast<const char*>(hash), sizeof hash);
}

std::string Sessions::open(std::int64_t userId)
{
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    // Two digits for each of the 16 bytes and the closing zero make 33.
    char hex[sizeof random * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, random, sizeof random);
    const std::string id(hex);

    const std::int64_t now = _clock();
    _store.write([&](sqlite3* db) {
        // Sessions idle too long are swept here, so the table does not grow.
        SqliteStatement sweep(db, "DELETE FROM sessions WHERE last_used < ?1");
        // With 1800 idle seconds at time 10000 the cutoff is 8200: a session last used at 8199
        // goes, one at 8200 stays, as it does in find().
        sweep.bind(1, now - _idleSeconds).step();
        SqliteStatement insert(db, "INSERT INTO sessions (token_hash, user_id, last_used) "
                                   "VALUES (?1, ?2, ?3)");
        insert.bind(1, tokenHash(id)).bind(2, userId).bind(3, now).step();
    });
    return id;
}

std::optional<std::int64_t> Sessions::find(std::string_view sessionId)
{
    if (!wellFormed(sessionId))
        return std::nullopt;
    const std::string hash = tokenHash(sessionId);
    const std::int64_t now = _clock();
    std::optional<std::int64_t> user;
    // Requests of one session mostly come within the second of its last use,
    // which leaves nothing to write; only the others queue for the write lock.
    _store.read([&](sqlite3* db) {
        SqliteStatement select(db, "SELECT user_id, last_used FROM sessions WHERE token_hash = ?1");
        select.bind(1, hash);
        if (select.step() && select.columnInt(1) == now)
            user = select.columnInt(0);
    });
    if (user)
        return user;
    // The row is read afresh, since it may have been touched or deleted between the two callbacks.
    _store.write([&](sqlite3* db) {
        SqliteStatement select(db, "SELECT user_id, last_used FROM sessions WHERE token_hash = ?1");
        select.bind(1, hash);
        if (!select.step())
            return;
        const std::int64_t userId = select.columnInt(0);
        if (now - select.columnInt(1) > _idleSeconds) {
            SqliteStatement remove(db, "DELETE FROM sessions WHERE token_hash = ?1");
            remove.bind(1, hash).step();
            return;
        }
        SqliteStatement touch(db, "UPDATE sessions SET last_used = ?2 WHERE token_hash = ?1");
        touch.bind(1, hash).bind(2, now).step();
        user = userId;
    });
    return user;
}

int Sessions::expireAll()
{
    int count = 0;
    _store.write([&](sqlite3* db) {
        SqliteStatement remove(db, "DELETE FROM sessions");
        remove.step();
        // changes() reports the latest change on this connection, so it has to run here, straight
        // after the delete.
        SqliteStatement changed(db, "SELECT changes()");
        changed.step();
        count = static_cast<int>(changed.columnInt(0));
    });
    return count;
}
