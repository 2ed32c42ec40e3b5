#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

class Store;

// Users and their salted, slow password hashes (libsodium's crypto_pwhash).
// Passwords are never kept, only their hashes.
class Accounts {
public:
    enum class AddResult { Added, Exists, BadName, BadPassword };

    explicit Accounts(Store& store);

    // Names hold no ':' or line break, so that they fit the users file.
    AddResult addUser(std::string_view name, std::string_view password);
    // Adds a user whose hash was made elsewhere (the users file).
    AddResult addHashed(std::string_view name, std::string_view hash);
    // The user's id, or none when the name is unknown or the password wrong;
    // both cost the same hash check.
    std::optional<std::int64_t> signIn(std::string_view name, std::string_view password);
    // How many password hashes signIn() has checked.
    std::uint64_t passwordChecks() const { return _checks; }

    // Loads "name:hash" lines; returns how many users were added. Throws
    // StoreError when the file cannot be read.
    int seedFromUsersFile(const std::filesystem::path& file);

    // A crypto_pwhash_str hash of the password; throws when libsodium runs out of memory.
    static std::string hashPassword(std::string_view password);

private:
    static bool validName(std::string_view name);
    bool verify(const std::string& hash, std::string_view password);

    Store& _store;
    // Each check takes 64 MiB for a moment; the request pool is far larger
    // than the memory for that many at once.
    std::counting_semaphore<> _checking;
    std::atomic<std::uint64_t> _checks = 0;
};
