#include "runtime/display/Stage.h"

#include "runtime/core/Scheduler.h"
#include "runtime/display/FocusEvent.h"
#include "runtime/display/InteractiveObject.h"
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

QImage Stage::renderToImage() const {
    QImage image(std::max(0, width_), std::max(0, height_), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    QPainter painter(&image);
    renderTo(painter);
    return image;
}

void Stage::renderTo(QPainter& painter) const {
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(0, 0, width_, height_), QColor::fromRgb(0xFF000000u | (color_ & 0xFFFFFFu)));
    painter.restore();
    Renderer::renderTree(painter, *this);
}

} // namespace rt
