#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Store;

// Per-user binary page data (drawings, uploaded resource files), keyed by
// (isbn, pageID, pageSessionID, dataID). Empty parts are valid keys: some
// uploads give no ISBN, page or page session.
class PageData {
public:
    struct Key {
        std::string isbn;
        std::string pageId;
        std::string pageSessionId;
        std::string dataId;
    };

    enum class MoveResult { Moved, SourceMissing, TargetTaken };

    explicit PageData(Store& store);

    void save(std::int64_t userId, const Key& key, std::string_view bytes);
    std::optional<std::string> load(std::int64_t userId, const Key& key);
    // All or nothing: the data is either under its old key or under the new one.
    MoveResult move(std::int64_t userId, const Key& from, const Key& to);

private:
    Store& _store;
};
