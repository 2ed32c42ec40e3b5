#pragma once

#include "framework/content/INeedle.h"
#include "framework/utils/History.h"

#include <climits>
#include <memory>
#include <optional>
#include <set>

class CommandEvent;

// The page cursor of a book. It runs over the spine's pages and shows one
// view at a time: a lone cover, or pages whose papers' block sizes fill the
// play size. Every cursor hears "historyBack" on the command bus and steps
// back through the last ten positions it left.
//
// At the limits a well-formed book never reaches it stays sound: a block
// size below 1 counts as 1, a page without a paper takes its place in a view
// but is not shown (warned once), a view with nothing to show cannot be
// gone to, and stepping passes over such views.
class Needle : public INeedle {
public:
    static constexpr int HISTORY_COUNT = 10;
    // The index before the first move.
    static constexpr int NO_POSITION = INT_MIN;

    explicit Needle(std::shared_ptr<ISpine> spine, std::optional<int> startIndex = std::nullopt, int playSize = 2);
    ~Needle() override;

    std::shared_ptr<ISpine> spine() const override { return _spine.lock(); }
    // A size below 1 counts as 1.
    void setPlaySize(int size) override;
    int playSize() const override { return _playSize; }
    int blockSize() const override { return _blockSize; }
    const PageList& pages() const override { return _pages; }
    int firstIndex() const override { return _currentIndex; }
    int lastIndex() const override;
    int currentIndex() const override { return _currentIndex; }
    std::optional<PageList> getPagesByIndex(int index, unsigned size) const override;
    void reset() override;
    bool goTo(int index) override;
    bool next() override;
    bool prev() override;
    // The indices left, oldest first.
    const History<int>& history() const { return _history; }

    // Drops the spine, the view and the cover and stops hearing
    // "historyBack"; the history stays.
    void finalize() override;

private:
    void handlerHistoryBack(CommandEvent& event);
    bool move(int index, bool record);
    // The view from index at size; none when the index cannot be gone to.
    std::optional<PageList> select(long long index, long long size) const;
    // Steps from the current index by step until a view has something to show.
    bool step(long long first, long long step);
    void highlight(bool on);
    void computeOffset();
    void stopListening();

    std::weak_ptr<ISpine> _spine;
    PageList _pages;
    int _blockSize = 0;
    int _playSize;
    int _currentIndex = NO_POSITION;
    History<int> _history{HISTORY_COUNT};
    std::shared_ptr<IPage> _cover;
    int _indexOffset = 0;
    bool _listening = false;
    // Pages without a paper already warned about.
    mutable std::set<int> _warned;
};
