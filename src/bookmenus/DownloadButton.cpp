/*
 * The plate and the progress bar are drawn into the same graphics, each clearing the other, so the
 * last call decides which is seen: setSize and setLabel bring the plate, setProgress the bar.
 */
#include "bookmenus/DownloadButton.h"

#include "runtime/text/TextField.h"

#include <algorithm>
#include <cmath>

DownloadButton::DownloadButton() : _label(std::make_shared<rt::TextField>()) {
    _label->setDefaultTextFormat(rt::TextFormat::defaults().merged(rt::TextFormat{.font = "Verdana"}));
    _label->setSelectable(false);
    _label->setMouseEnabled(false);
    _label->setAutoSize(rt::TextFieldAutoSize::Center);
    addChild(_label);
}

void DownloadButton::setSize(double width, double height) {
    _w = width;
    _h = height;
    render();
}

std::string DownloadButton::label() const { return _label->text(); }

void DownloadButton::setLabel(const std::string& text) {
    // The text goes in first, because render centres the label by its measured width.
    _label->setText(text);
    render();
}

void DownloadButton::render() {
    _label->setPosition((_w - _label->width()) / 2, (_h - _label->height()) / 2);
    auto& g = graphics();
    g.clear();
    g.lineStyle(0.1, 0x666666);
    g.beginFill(0x999999, 1);
    g.drawRect(0, 0, _w, _h);
    g.endFill();
}

void DownloadButton::setProgress(double share) {
    // std::clamp would let a NaN through, so anything not finite counts as no progress.
    if (!std::isfinite(share)) share = 0;
    share = std::clamp(share, 0.0, 1.0);
    _progress = share;
    auto& g = graphics();
    g.clear();
    g.lineStyle(0.1, 0x6666CC);
    g.drawRect(0, 0, _w, _h);
    // The outline keeps the full width while the fill has no line: 150 wide at a share of 0.4
    // gives a bar of 60.
    g.lineStyle();
    g.beginFill(0x9999FF, 1);
    g.drawRect(0, 0, _w * share, _h);
    g.endFill();
}
