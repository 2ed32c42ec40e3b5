#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Store;

// Per-user profile documents, keyed by (isbn, dataID). The document is kept as
// the bytes the client sent.
class Profiles {
public:
    explicit Profiles(Store& store);

    void save(std::int64_t userId, std::string_view isbn, std::string_view dataId,
              std::string_view document);
    std::optional<std::string> load(std::int64_t userId, std::string_view isbn,
                                    std::string_view dataId);

private:
    Store& _store;
};
