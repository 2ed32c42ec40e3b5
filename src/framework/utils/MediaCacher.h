#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IObject;

// A least-recently-used cache of finalisable objects by string id: content
// windows keep their page loaders in it, the page index its views.
class MediaCacher {
public:
    // The largest size the setter takes (SIZE_MAX is the C library's macro).
    static constexpr int MAX_SIZE = 20;

    // Takes the size as given: only the setter checks its range.
    explicit MediaCacher(int size = 1) : _size(size) {}

    int size() const { return _size; }
    // 1 to MAX_SIZE; anything else is reported (10007) and changes nothing.
    void setSize(int size);
    bool autoFinalize() const { return _autoFinalize; }
    void setAutoFinalize(bool on) { _autoFinalize = on; }

    // Adds the object as the most recent entry, after dropping an entry of the
    // same id; when that overfills the cache, drops the least recent entry and
    // returns its object. Nothing without an object.
    std::shared_ptr<IObject> addItem(std::shared_ptr<IObject> object, const std::string& id);
    // The entry's object, which becomes the most recent; nothing when absent.
    std::shared_ptr<IObject> getItem(const std::string& id);
    void removeDuplicate(std::string_view id);
    // Drops the entry at that position (0 = least recent) and returns its
    // object unfinalised.
    std::shared_ptr<IObject> removeItemAt(int position);
    // Drops every entry, most recent first; finalises them only when asked.
    void clear(bool finalize = false);

    int length() const { return static_cast<int>(_items.size()); }
    // The ids, least recent first.
    std::vector<std::string> ids() const;

private:
    using Entry = std::pair<std::string, std::shared_ptr<IObject>>;
    void drop(size_t index, bool finalize);

    int _size;
    bool _autoFinalize = true;
    std::vector<Entry> _items;
};
