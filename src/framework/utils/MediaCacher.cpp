/*
 * Keeps a bounded set of objects in a vector whose order is their recency: the front is the next
 * to leave, the back the newest. Adding appends; a lookup takes the entry out and adds it again at
 * the back. Entries that leave for good go through drop, which finalises them or not as its caller
 * asks.
 */
#include "framework/utils/MediaCacher.h"

#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "app/numberedMessage.h"
#include "framework/core/IObject.h"
#include "framework/logging/Level.h"

#include <algorithm>

// Only the limit changes here; a smaller one drops no entry at this point.
void MediaCacher::setSize(int size) {
    if (size >= 1 && size <= MAX_SIZE) {
        _size = size;
        return;
    }
    if (debug)
        debug->throwError(numberedMessage("10007", Level::SEVERE, CodeLocation("MediaCacher", "set size"), std::nullopt,
                                          {size, 1, MAX_SIZE}));
}

void MediaCacher::drop(size_t index, bool finalize) {
    // Out of the list before finalising, so the object may use the cache.
    std::shared_ptr<IObject> object = std::move(_items[index].second);
    _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(index));
    if (finalize && object) object->finalize();
}

std::shared_ptr<IObject> MediaCacher::addItem(std::shared_ptr<IObject> object, const std::string& id) {
    if (!object) return nullptr;
    auto same = std::find_if(_items.begin(), _items.end(), [&](const Entry& e) { return e.first == id; });
    if (same != _items.end()) {
        // Adding an entry's own object again must not finalise what stays cached.
        drop(static_cast<size_t>(same - _items.begin()), _autoFinalize && same->second != object);
    }
    std::shared_ptr<IObject> dropped;
    // With size 2 and a, b held, adding c makes 2 + 1 > 2, so a goes and is returned, already
    // finalised when _autoFinalize is on. The test for an empty list lets a cache of size 0 still
    // take an item.
    if (static_cast<int>(_items.size()) + 1 > _size && !_items.empty()) {
        dropped = _items.front().second;
        drop(0, _autoFinalize);
    }
    _items.emplace_back(id, std::move(object));
    return dropped;
}

std::shared_ptr<IObject> MediaCacher::getItem(const std::string& id) {
    auto found = std::find_if(_items.begin(), _items.end(), [&](const Entry& e) { return e.first == id; });
    if (found == _items.end()) return nullptr;
    std::shared_ptr<IObject> object = found->second;
    // Erased directly rather than through drop, so the object is not finalised on its way to the
    // back.
    _items.erase(found);
    addItem(object, id);
    return object;
}

void MediaCacher::removeDuplicate(std::string_view id) {
    auto found = std::find_if(_items.begin(), _items.end(), [&](const Entry& e) { return e.first == id; });
    if (found != _items.end()) drop(static_cast<size_t>(found - _items.begin()), _autoFinalize);
}

std::shared_ptr<IObject> MediaCacher::removeItemAt(int position) {
    if (position < 0 || position >= length()) return nullptr;
    std::shared_ptr<IObject> object = _items[static_cast<size_t>(position)].second;
    drop(static_cast<size_t>(position), false);
    return object;
}

// Going from the back, no erase has to shift later entries.
void MediaCacher::clear(bool finalize) {
    while (!_items.empty()) drop(_items.size() - 1, finalize);
}

std::vector<std::string> MediaCacher::ids() const {
    std::vector<std::string> out;
    for (const Entry& e : _items) out.push_back(e.first);
    return out;
}
