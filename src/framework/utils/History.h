#pragma once

#include <deque>
#include <optional>

// A bounded list of visited positions, oldest first, with a pop for "back".
template <class T>
class History {
public:
    explicit History(int max = 1) : _max(max) {}

    int length() const { return static_cast<int>(_items.size()); }
    int max() const { return _max; }
    std::optional<T> firstItem() const {
        if (_items.empty()) return std::nullopt;
        return _items.front();
    }

    // Appends the newest entry; returns the oldest when it no longer fits.
    std::optional<T> addItem(T item) {
        _items.push_back(std::move(item));
        if (length() <= _max) return std::nullopt;
        T oldest = std::move(_items.front());
        _items.pop_front();
        return oldest;
    }

    std::optional<T> getItemAt(int position) const {
        if (position < 0 || position >= length()) return std::nullopt;
        return _items[static_cast<size_t>(position)];
    }

    std::optional<T> pop() {
        if (_items.empty()) return std::nullopt;
        T newest = std::move(_items.back());
        _items.pop_back();
        return newest;
    }

private:
    int _max;
    std::deque<T> _items;
};
