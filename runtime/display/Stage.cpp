#include "runtime/display/Stage.h"

#include "runtime/core/Scheduler.h"
#include "runtime/display/FocusEvent.h"
#include "runtime/display/InteractiveObject.h"
#include "runtime/display/PaintArea.h"
#include "runtime/display/QtTransform.h"
#include "runtime/display/Renderer.h"
#include "runtime/input/InputDispatcher.h"

#include <QPainter>

namespace rt {

namespace {
const ListenerId kFirstResize{nullptr, "stage.firstResize"};
}

Stage::Stage() {
    // The stage is on itself, as every object in its tree is.
    stage_ = this;
}

Stage::~Stage() = default;

void Stage::setStageSize(int w, int h) {
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    markChanged();
    if (resizeAnnounced_) {
        dispatchEvent(Event(DisplayEvents::RESIZE));
        return;
    }
    if (firstResizePending_) return;
    // The first size is announced with the next frame, once whoever made
    // the stage has had the chance to listen.
    firstResizePending_ = true;
    ListenerId id{this, kFirstResize.key};
    addEventListener(DisplayEvents::ENTER_FRAME, id, [this](Event&) { announceFirstResize(); },
                     ListenOptions{false, 1 << 30});
}

void Stage::announceFirstResize() {
    removeEventListener(DisplayEvents::ENTER_FRAME, ListenerId{this, kFirstResize.key});
    if (!firstResizePending_) return;
    firstResizePending_ = false;
    resizeAnnounced_ = true;
    dispatchEvent(Event(DisplayEvents::RESIZE));
}

double Stage::frameRate() const { return Scheduler::instance().frameRate(); }

void Stage::setFrameRate(double fps) { Scheduler::instance().setFrameRate(fps); }

void Stage::invalidate() { Scheduler::instance().requestRender(); }

void Stage::setFocus(const std::shared_ptr<InteractiveObject>& f) {
    const auto old = focus_.lock();
    if (old == f) return;
    // Listeners of focusOut already see the new holder as the stage focus.
    focus_ = f;
    if (old) {
        auto e = std::make_shared<FocusEvent>(FocusEvent::FOCUS_OUT);
        e->relatedObject = f;
        old->dispatchEvent(e);
    }
    // A focusOut listener may have moved the focus elsewhere.
    if (f && focus_.lock() == f) {
        auto e = std::make_shared<FocusEvent>(FocusEvent::FOCUS_IN);
        e->relatedObject = old;
        f->dispatchEvent(e);
    }
}

InputDispatcher& Stage::input() {
    if (!input_) input_ = std::make_unique<InputDispatcher>(*this);
    return *input_;
}

void Stage::setColor(Rgb c) {
    if (c == color_) return;
    color_ = c;
    markChanged();
}

QImage Stage::renderToImage(Renderer::Caches caches) const {
    QImage image(std::max(0, width_), std::max(0, height_), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    QPainter painter(&image);
    renderTo(painter, caches);
    return image;
}

void Stage::renderTo(QPainter& painter, Renderer::Caches caches) const {
    const QRect device(0, 0, std::max(0, width_), std::max(0, height_));
    // Records are a function of what they record; bringing them up to date
    // lets the columns skip what lies outside them.
    if (caches == Renderer::Caches::Reuse) PaintArea::of(*this, toQTransform(matrix()), device, true);
    paintParts(painter, device, caches);
}

void Stage::paint(QPainter& painter, const QRegion& area) {
    damage_.settle();
    paintParts(painter, area, Renderer::Caches::Reuse);
    damage_.painted(area);
}

void Stage::paintParts(QPainter& painter, const QRegion& area, Renderer::Caches caches) const {
    const QRect device(0, 0, std::max(0, width_), std::max(0, height_));
    const QColor background = QColor::fromRgb(0xFF000000u | (color_ & 0xFFFFFFu));
    // One rectangle at a time: a plain clip keeps Qt on its fast paths.
    for (const QRect& r : area) {
        const QRect part = r & device;
        if (part.isEmpty()) continue;
        painter.save();
        painter.setClipRect(part);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(part, background);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        Renderer::renderArea(painter, *this, part, device, caches);
        painter.restore();
    }
}

} // namespace rt
