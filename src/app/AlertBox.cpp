/*
 * Keeps a single message box whose timer lowers a level at each tick until the box is taken off
 * the stage. The level starts well above 1 and is clamped when used as alpha, so one counter
 * serves both the opaque wait and the fade.
 */
#include "app/AlertBox.h"

#include "runtime/core/Timer.h"
#include "runtime/display/Stage.h"
#include "runtime/text/TextField.h"

#include <algorithm>

std::unique_ptr<AlertBox> AlertBox::_singleton;

void AlertBox::init(const std::shared_ptr<rt::Stage>& stage) { _singleton.reset(new AlertBox(stage)); }

void AlertBox::prompt(const std::string& text) {
    if (_singleton) _singleton->show(text);
}

void AlertBox::release() { _singleton.reset(); }

AlertBox* AlertBox::instance() { return _singleton.get(); }

AlertBox::AlertBox(std::weak_ptr<rt::Stage> stage)
    : stage_(std::move(stage)), _dialog(std::make_shared<rt::TextField>()),
      _timer(std::make_shared<rt::Timer>(TICK_MS)) {
    _dialog->setDefaultTextFormat(rt::TextFormat{.font = "Arial", .size = 18, .color = 0x000000});
    _dialog->setAutoSize(rt::TextFieldAutoSize::Center);
    _dialog->setSelectable(false);
    _dialog->setBorder(true);
    _dialog->setBorderColor(0x999999);
    _dialog->setBackground(true);
    _dialog->setBackgroundColor(0xBBBBBB);
    _timer->addEventListener(rt::TimerEvents::TIMER, this, &AlertBox::handlerTimer);
}

AlertBox::~AlertBox() {
    // The listener is bound to this object, so it has to go before the object does.
    _timer->stop();
    _timer->removeEventListener(rt::TimerEvents::TIMER, this, &AlertBox::handlerTimer);
    if (auto* parent = _dialog->parent()) parent->removeChild(_dialog.get());
}

bool AlertBox::shown() const { return _dialog->parent() != nullptr; }

void AlertBox::show(const std::string& text) {
    auto stage = stage_.lock();
    if (!stage) return;
    _dialog->setText(text);
    // The text is set first because centring uses the field's resulting size.
    _dialog->setPosition((stage->stageWidth() - _dialog->width()) / 2, (stage->stageHeight() - _dialog->height()) / 2);
    level_ = START_LEVEL;
    _dialog->setAlpha(std::min(level_, 1.0));
    stage->addChild(_dialog);
    _timer->reset();
    _timer->start();
}

void AlertBox::handlerTimer(rt::Event&) {
    if (level_ <= 0) {
        if (auto* parent = _dialog->parent()) parent->removeChild(_dialog.get());
        _timer->stop();
        return;
    }
    // From 10, about 180 ticks bring the level to 1 and 20 more to 0; the box is removed on a
    // later tick.
    level_ -= FADE_STEP;
    _dialog->setAlpha(std::clamp(level_, 0.0, 1.0));
}
