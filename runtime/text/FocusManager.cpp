/*
 * Collects the focus candidates anew on each call by walking the display tree, sorts them and
 * hands the chosen one to the stage. Nothing is cached, so changes to the tree or to tab indices
 * count at the next call.
 */
#include "runtime/text/FocusManager.h"

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Stage.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace rt {

namespace {

void collect(const DisplayObjectContainer& c, std::vector<std::shared_ptr<InteractiveObject>>& out) {
    for (const auto& child : c.children()) {
        // Skipping a hidden or mask container drops its whole subtree too.
        if (!child || !child->visible() || child->isMask()) continue;
        if (auto io = std::dynamic_pointer_cast<InteractiveObject>(child); io && io->tabEnabled()) out.push_back(io);
        // A container that is not tab-enabled itself is still searched.
        if (auto sub = std::dynamic_pointer_cast<DisplayObjectContainer>(child)) collect(*sub, out);
    }
}

} // namespace

void FocusManager::next(Stage& stage, bool backwards) {
    std::vector<std::shared_ptr<InteractiveObject>> order;
    collect(stage, order);
    if (order.empty()) return;
    // Objects with an index come first, by index; the rest keep tree order.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        const int ia = a->tabIndex() < 0 ? INT_MAX : a->tabIndex();
        const int ib = b->tabIndex() < 0 ? INT_MAX : b->tabIndex();
        return ia < ib;
    });
    const auto current = stage.focus();
    const auto it = std::find(order.begin(), order.end(), current);
    const int n = static_cast<int>(order.size());
    int i;
    if (it == order.end()) i = backwards ? n - 1 : 0;
    else i = (static_cast<int>(it - order.begin()) + (backwards ? n - 1 : 1)) % n;
    stage.setFocus(order[static_cast<std::size_t>(i)]);
}

} // namespace rt
