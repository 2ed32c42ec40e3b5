#pragma once

#include <functional>
#include <utility>

namespace rt {

// One pending question of a scripted chooser: opened by a browse, answered
// once by the test with a value or a cancel, and then closed.
template <class Value>
class ScriptedAnswer {
public:
    using Chosen = std::function<void(const Value&)>;
    using Cancelled = std::function<void()>;

    // A new browse replaces an open one without answering it.
    void open(Chosen chosen, Cancelled cancelled) {
        close();
        ++opens_;
        open_ = true;
        chosen_ = std::move(chosen);
        cancelled_ = std::move(cancelled);
    }
    void close() {
        open_ = false;
        chosen_ = {};
        cancelled_ = {};
    }
    bool isOpen() const { return open_; }
    int openCount() const { return opens_; }

    // False when nothing is open. Closed before the callback runs, so the
    // callback may browse again.
    bool answer(const Value& value) {
        if (!open_) return false;
        auto chosen = std::move(chosen_);
        close();
        if (chosen) chosen(value);
        return true;
    }
    bool cancel() {
        if (!open_) return false;
        auto cancelled = std::move(cancelled_);
        close();
        if (cancelled) cancelled();
        return true;
    }

private:
    bool open_ = false;
    int opens_ = 0;
    Chosen chosen_;
    Cancelled cancelled_;
};

} // namespace rt
