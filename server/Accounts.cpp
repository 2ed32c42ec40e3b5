/*
 * Stores accounts in the users table and checks sign-ins against their password hashes. Both ways
 * of adding a user end in addHashed(): addUser() hashes the password first, while
 * seedFromUsersFile() hands over the hash it read. signIn() fetches the row first and runs the
 * slow hash check only after that read has returned, with a semaphore bounding how many checks run
 * at once.
 */
#include "Accounts.h"

#include "SqliteStatement.h"
#include "Store.h"

#include <sodium.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

std::ptrdiff_t concurrentChecks()
{
    // hardware_concurrency() may return 0 when the count is unknown, so at least two checks are
    // allowed; 16 hardware threads give 8.
    return std::max<std::ptrdiff_t>(2, std::thread::hardware_concurrency() / 2);
}

// Checked against when the name is unknown, so that a wrong ID takes as long as
// a wrong password.
const std::string& standInHash()
{
    static std::once_flag once;
    static std::string hash;
    // Hashing is slow, so it is done once, on first use; threads that arrive meanwhile wait for
    // the result.
    std::call_once(once, [] { hash = Accounts::hashPassword("stand-in password"); });
    return hash;
}

} // namespace

Accounts::Accounts(Store& store) : _store(store), _checking(concurrentChecks())
{
    // A repeated call returns 1, not an error, so several Accounts can be constructed.
    if (sodium_init() < 0)
        throw StoreError("libsodium cannot start");
}

bool Accounts::verify(const std::string& hash, std::string_view password)
{
    _checking.acquire();
    const bool right = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
    _checking.release();
    // Checks made for unknown names count as well.
    ++_checks;
    return right;
}

bool Accounts::validName(std::string_view name)
{
    return !name.empty() && name.find_first_of(":\r\n") == std::string_view::npos;
}

std::string Accounts::hashPassword(std::string_view password)
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw StoreError("password hashing ran out of memory");
    return out;
}

Accounts::AddResult Accounts::addUser(std::string_view name, std::string_view password)
{
    // Checked here as well as in addHashed(), so that a bad name is turned down before the costly
    // hashing.
    if (!validName(name))
        return AddResult::BadName;
    if (password.empty())
        return AddResult::BadPassword;
    return addHashed(name, hashPassword(password));
}

Accounts::AddResult Accounts::addHashed(std::string_view name, std::string_view hash)
{
    if (!validName(name))
        return AddResult::BadName;
    if (hash.empty())
        return AddResult::BadPassword;
    bool added = false;
    _store.write([&](sqlite3* db) {
        SqliteStatement insert(db, "INSERT INTO users (name, hash) VALUES (?1, ?2) "
                                   "ON CONFLICT (name) DO NOTHING");
        insert.bind(1, name).bind(2, hash).step();
        // changes() reports on the latest insert of this connection, so it has to follow at once
        // on the same db. A name already present leaves it at 0, which becomes Exists.
        SqliteStatement changed(db, "SELECT changes()");
        changed.step();
        added = changed.columnInt(0) == 1;
    });
    return added ? AddResult::Added : AddResult::Exists;
}

std::optional<std::int64_t> Accounts::signIn(std::string_view name, std::string_view password)
{
    std::optional<std::int64_t> id;
    std::string hash;
    _store.read([&](sqlite3* db) {
        SqliteStatement select(db, "SELECT id, hash FROM users WHERE name = ?1");
        select.bind(1, name);
        if (select.step()) {
            id = select.columnInt(0);
            hash = select.columnBytes(1);
        }
    });
    if (!id) {
        verify(standInHash(), password);
        return std::nullopt;
    }
    if (!verify(hash, password))
        return std::nullopt;
    return id;
}

int Accounts::seedFromUsersFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw StoreError("cannot read the users file " + file.string());
    int count = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first colon separates, so further ones belong to the hash. Lines without a colon are
        // skipped, and names already stored are left as they are and not counted.
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        if (addHashed(std::string_view(line).substr(0, colon),
                      std::string_view(line).substr(colon + 1)) == AddResult::Added)
            ++count;
    }
    return count;
}
