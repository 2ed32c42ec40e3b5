#pragma once

#include <QRegion>

#include <cstdint>
#include <memory>
#include <vector>

namespace rt {

class DisplayObject;
class EventDispatcher;
class Stage;

// What changed on a stage since its last paint, in stage pixels. A changed
// object gives the pixels it covered at once (from its record); the pixels
// it covers now are taken when the paint asks, so that many changes of one
// object in a frame cost one look. Rectangles that overlap or lie close
// merge and there are never more than a few, so a frame of many small
// changes paints a few rectangles.
class StageDamage {
public:
    explicit StageDamage(const Stage& stage);

    void objectChanged(const DisplayObject& o);
    // The whole stage (its size or colour changed, or it is shown first).
    void everything() { all_ = true; }
    bool pending() const { return all_ || !rects_.empty() || !queued_.empty(); }
    // Takes the pixels of the changed objects now; all that is to be painted.
    QRegion settle();
    // That part of the stage shows what it should now.
    void painted(const QRegion& area);
    // Settles and drops what was to be painted (the screen is up to date).
    void forget();

private:
    QRect device() const;
    void add(QRect r);
    void queue(const DisplayObject& o);
    void unqueueAll();

    const Stage& stage_;
    const std::uint64_t serial_;
    bool all_ = true;
    std::vector<QRect> rects_;
    std::vector<std::weak_ptr<const EventDispatcher>> queued_;
};

} // namespace rt
