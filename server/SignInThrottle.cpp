/*
 * Counts failed and running sign-in attempts by user ID and by client address, in two tables under
 * one mutex. admit() refuses an attempt if either table does, and otherwise marks it pending in
 * both; settle() takes the marks back and records the outcome. Settling drops a record with
 * nothing pending or failed, and a full table is swept of forgotten ones.
 */
#include "SignInThrottle.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <string>

SignInThrottle::SignInThrottle(const Limits& limits, Clock clock)
    : _limits(limits), _clock(clock ? std::move(clock) : steadyClock())
{
    static_assert(sizeof _hashKey == crypto_shorthash_KEYBYTES);
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    // Each object draws its own key, which is enough because the tables live in memory alone.
    crypto_shorthash_keygen(_hashKey);
}

SignInThrottle::Clock SignInThrottle::steadyClock()
{
    return [] { return std::chrono::steady_clock::now(); };
}

// The kind letter keeps an ID and an address of the same text apart. _hashKey is fixed after
// construction, so callers can hash before they take the mutex.
std::uint64_t SignInThrottle::keyOf(char kind, std::string_view value) const
{
    std::string input(1, kind);
    input.append(value);
    unsigned char out[crypto_shorthash_BYTES];
    crypto_shorthash(out, reinterpret_cast<const unsigned char*>(input.data()), input.size(), _hashKey);
    std::uint64_t key = 0;
    for (unsigned char byte : out)
        key = key << 8 | byte;
    return key;
}

// A pending attempt or a running delay keeps a record alive whatever its age; without them,
// failures count until forgetAfter has passed since the last one.
bool SignInThrottle::forgotten(const Record& record, TimePoint now) const
{
    return record.pending == 0 && now >= record.blockedUntil &&
           (record.failures == 0 || now - record.lastFailure >= _limits.forgetAfter);
}

// With a limit of 5 and 3 failures, 5 - 3 = 2 attempts may be pending; with 7 failures the -2 is
// raised to 1. An unknown key passes without a record being made.
bool SignInThrottle::allowed(const Table& table, std::uint64_t key, int limit, TimePoint now) const
{
    const auto found = table.find(key);
    if (found == table.end() || forgotten(found->second, now))
        return true;
    const Record& record = found->second;
    // Below the limit, as many attempts as there are failures left may run at
    // once; past it, one at a time once the delay is over.
    return now >= record.blockedUntil && record.pending < std::max(1, limit - record.failures);
}

// Sweeps only a full table and never evicts a live record, since dropping one would wipe its
// failures.
bool SignInThrottle::makeRoom(Table& table, TimePoint now)
{
    if (table.size() < _limits.records)
        return true;
    std::erase_if(table, [&](const auto& entry) { return forgotten(entry.second, now); });
    return table.size() < _limits.records;
}

bool SignInThrottle::admit(std::string_view userId, std::string_view address)
{
    const auto idKey = keyOf('i', userId);
    const auto addressKey = keyOf('a', address);
    std::lock_guard lock(_mutex);
    const TimePoint now = _clock();
    // Both tables are asked before either gets a mark, so a refused attempt leaves nothing
    // pending.
    if (!allowed(_ids, idKey, _limits.failuresPerId, now) ||
        !allowed(_addresses, addressKey, _limits.failuresPerAddress, now))
        return false;
    if ((!_ids.contains(idKey) && !makeRoom(_ids, now)) ||
        (!_addresses.contains(addressKey) && !makeRoom(_addresses, now)))
        return false;
    for (Record* record : {&_ids[idKey], &_addresses[addressKey]}) {
        // Stale failures are cleared before the pending mark is set, because a pending record no
        // longer counts as forgotten.
        if (forgotten(*record, now))
            *record = Record{};
        ++record->pending;
    }
    return true;
}

void SignInThrottle::record(Table& table, std::uint64_t key, int limit, Outcome outcome, TimePoint now)
{
    const auto found = table.find(key);
    if (found == table.end())
        return;
    Record& record = found->second;
    record.pending = std::max(0, record.pending - 1);
    if (outcome == Outcome::Failed) {
        ++record.failures;
        record.lastFailure = now;
        if (record.failures >= limit) {
            // With a limit of 5 and a first delay of 1000 ms, the 5th failure blocks for 1 s, the
            // 6th for 2 s and the 7th for 4 s; the 15th would give 1024 s and is cut to the
            // default 900 s. The cap of 30 keeps the shift within 64 bits.
            const int doublings = std::min(record.failures - limit, 30);
            const auto delay = std::min<std::chrono::milliseconds>(
                _limits.longestDelay, _limits.firstDelay * (std::int64_t{1} << doublings));
            record.blockedUntil = now + delay;
        }
    } else if (outcome == Outcome::Succeeded) {
        record.failures = 0;
    }
    // Other attempts may still be pending after a success, and erasing the record then would lose
    // their marks.
    if (record.pending == 0 && record.failures == 0)
        table.erase(found);
}

// Needs the same ID and address as the admit() call, since the keys are worked out anew; with
// others, the pending marks would stay and hold their places.
void SignInThrottle::settle(std::string_view userId, std::string_view address, Outcome outcome)
{
    const auto idKey = keyOf('i', userId);
    const auto addressKey = keyOf('a', address);
    std::lock_guard lock(_mutex);
    const TimePoint now = _clock();
    record(_ids, idKey, _limits.failuresPerId, outcome, now);
    // A success clears the ID's failures only: one account of one's own must
    // not reset the count of guesses at other accounts from the same address.
    record(_addresses, addressKey, _limits.failuresPerAddress,
           outcome == Outcome::Succeeded ? Outcome::Unchecked : outcome, now);
}
