/*
 * Gathers the device pixels of one stage that must be painted again, as a short list of
 * rectangles. objectChanged() adds the pixels recorded for the old place and queues the object;
 * settle() looks up the new places and returns the union, so it has to run before painting, and
 * painted() afterwards takes off what was drawn. A change of the stage itself sets all_, which
 * makes the next settle() cover the whole device.
 */
#include "runtime/display/StageDamage.h"

#include "runtime/display/PaintArea.h"
#include "runtime/display/QtTransform.h"
#include "runtime/display/RenderCache.h"
#include "runtime/display/Stage.h"

#include <algorithm>
#include <limits>

namespace rt {

namespace {

// One rectangle for two costs less than two when it adds little: painting
// restarts the tree walk and every bitmap's scan per rectangle.
constexpr std::int64_t kMergeSlack = 64 * 64;
constexpr std::size_t kMostRects = 8;

std::int64_t areaOf(const QRect& r) { return std::int64_t(r.width()) * r.height(); }

std::uint64_t nextSerial() {
    static std::uint64_t serial = 0;
    // The first serial is 1, which leaves 0 to mean "not queued"; a number per StageDamage keeps
    // one stage's marks apart from another's.
    return ++serial;
}

} // namespace

StageDamage::StageDamage(const Stage& stage) : stage_(stage), serial_(nextSerial()) {}

QRect StageDamage::device() const { return QRect(0, 0, std::max(0, stage_.stageWidth()), std::max(0, stage_.stageHeight())); }

void StageDamage::objectChanged(const DisplayObject& o) {
    if (&o == &stage_) all_ = true;
    // Everything is painted and looked at again anyway.
    if (all_) return;
    // Changed again before the stage settled: its old pixels are in, and
    // what shows it is queued with it (a new holder announces its own change).
    if (o.renderCache().queuedOn == serial_) return;
    const DisplayObject* shown = PaintArea::shownBy(o);
    if (!shown || shown->stage() != &stage_) return;
    // The old pixels must go in now, while the record still tells where they are.
    if (const auto& record = shown->renderCache().shown; record.known) add(record.area);
    queue(o);
    if (shown != &o) queue(*shown);
}

void StageDamage::queue(const DisplayObject& o) {
    RenderCache& cache = o.renderCache();
    if (cache.queuedOn == serial_) return;
    auto weak = o.weak_from_this();
    // Not held by a shared pointer, so not in a tree either.
    if (weak.expired()) return;
    cache.queuedOn = serial_;
    queued_.push_back(std::move(weak));
}

void StageDamage::unqueueAll() {
    auto queued = std::move(queued_);
    queued_.clear();
    for (auto& weak : queued)
        if (auto o = weak.lock()) {
            RenderCache& cache = static_cast<const DisplayObject&>(*o).renderCache();
            if (cache.queuedOn == serial_) cache.queuedOn = 0;
        }
}

QRegion StageDamage::settle() {
    const QRect whole = device();
    if (all_) {
        all_ = false;
        unqueueAll();
        // Called for the records it brings up to date; the result is not needed, as the whole
        // device is added below.
        PaintArea::of(stage_, toQTransform(stage_.matrix()), whole, true);
        rects_.clear();
        add(whole);
    } else {
        auto queued = std::move(queued_);
        queued_.clear();
        for (auto& weak : queued) {
            auto held = weak.lock();
            if (!held) continue;
            const auto& o = static_cast<const DisplayObject&>(*held);
            RenderCache& cache = o.renderCache();
            if (cache.queuedOn == serial_) cache.queuedOn = 0;
            if (o.stage() != &stage_) continue;
            if (const DisplayObject* shown = PaintArea::shownBy(o); shown && shown->stage() == &stage_)
                add(PaintArea::onStage(*shown, whole));
        }
    }
    QRegion region;
    for (const QRect& r : rects_) region += r;
    return region;
}

void StageDamage::painted(const QRegion& area) {
    QRegion rest;
    for (const QRect& r : rects_) rest += r;
    rest -= area;
    rects_.clear();
    // Going through add() may join leftovers across pixels just painted, which costs some
    // repainting but loses nothing.
    for (const QRect& r : rest) add(r);
}

void StageDamage::forget() {
    // Settling first empties the queue; otherwise objects still in it would add their pixels at
    // the next settle().
    settle();
    rects_.clear();
}

void StageDamage::add(QRect r) {
    r &= device();
    if (r.isEmpty()) return;
    // A grown rectangle may now touch ones already passed, so the scan starts over; each merge
    // removes one entry, so it ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = rects_.begin(); it != rects_.end(); ++it) {
            if (it->contains(r)) return;
            const QRect both = *it | r;
            // Two 100x100 squares 10 pixels apart join: 21000 is within 20000 + 4096. With 100
            // pixels between them the union is 30000, and they stay separate.
            if (areaOf(both) <= areaOf(*it) + areaOf(r) + kMergeSlack) {
                r = both;
                rects_.erase(it);
                merged = true;
                break;
            }
        }
    }
    rects_.push_back(r);
    while (rects_.size() > kMostRects) {
        // Merge the two whose union wastes least.
        std::size_t bestI = 0, bestJ = 1;
        std::int64_t bestWaste = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < rects_.size(); ++i)
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                std::int64_t waste = areaOf(rects_[i] | rects_[j]) - areaOf(rects_[i]) - areaOf(rects_[j]);
                if (waste < bestWaste) bestWaste = waste, bestI = i, bestJ = j;
            }
        QRect both = rects_[bestI] | rects_[bestJ];
        // bestJ is the larger index, so erasing it first leaves bestI valid.
        rects_.erase(rects_.begin() + bestJ);
        rects_.erase(rects_.begin() + bestI);
        add(both);
    }
}

} // namespace rt
