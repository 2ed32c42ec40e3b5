/*
 * Watches a loader and paints its progress as a percentage in a box. Progress notices store the
 * byte counts and _redraw turns them into text and rectangle. Completion, error, Finalize and the
 * destructor all end in _release, after which the box only keeps its last picture.
 */
#include "framework/display/ImagePreloader.h"

#include "runtime/loader/Loader.h"
#include "runtime/loader/LoaderInfo.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/ProgressEvent.h"
#include "runtime/text/TextField.h"

#include <cmath>
#include <string>

ImagePreloader::ImagePreloader(std::shared_ptr<rt::Loader> loader)
    : _loader(std::move(loader)), _txt(std::make_shared<rt::TextField>()) {
    // The field grows and shrinks around its centre as the number changes.
    _txt->setAutoSize(rt::TextFieldAutoSize::Center);
    _txt->setSelectable(false);
    _txt->setDefaultTextFormat(rt::TextFormat{.font = "Arial", .size = 18, .color = 0x000000, .bold = false,
                                              .italic = false, .underline = false, .align = rt::TextAlign::Center});
    addChild(_txt);
    if (!_loader) return;
    // Plain registrations, removed by _release and by the destructor.
    auto& info = *_loader->contentLoaderInfo();
    info.addEventListener(rt::ProgressEvent::PROGRESS, rt::ListenerId{this, "progress"},
                          [this](rt::Event& e) { handlerProgress(e); });
    info.addEventListener(rt::LoaderInfo::COMPLETE, rt::ListenerId{this, "complete"},
                          [this](rt::Event& e) { handlerComplete(e); });
    info.addEventListener(rt::ErrorEvent::IO_ERROR, rt::ListenerId{this, "ioError"},
                          [this](rt::Event& e) { handlerError(e); });
}

// The listeners hold a plain this, so they must be gone before the box is, since the loader may
// live longer.
ImagePreloader::~ImagePreloader() { _release(); }

void ImagePreloader::Finalize() { _release(); }

void ImagePreloader::_release() {
    if (!_loader) return;
    // Goes before the reset, because the loader is the only way to the listeners. A later call
    // finds no loader and returns.
    _loader->contentLoaderInfo()->removeListenersOf(this);
    _loader.reset();
}

void ImagePreloader::setSize(double width, double height) {
    _w = width;
    _h = height;
    _redraw();
    // Follows _redraw because the new text decides the field's width: in a box 100 wide, a text 20
    // wide goes to x 40.
    _txt->setPosition((_w - _txt->width()) / 2, (_h - _txt->height()) / 2);
}

std::string ImagePreloader::text() const { return _txt->text(); }

void ImagePreloader::handlerProgress(rt::Event& event) {
    auto* progress = event.as<rt::ProgressEvent>();
    if (!progress) return;
    // The total of the first notice serves for the whole load.
    if (!_fileSize) _fileSize = static_cast<double>(progress->bytesTotal);
    _progress = static_cast<double>(progress->bytesLoaded);
    _redraw();
}

void ImagePreloader::handlerComplete(rt::Event&) {
    // Holds the loader until the handler returns, although _release drops the box's own reference.
    auto keep = _loader;
    _progress = static_cast<double>(keep->contentLoaderInfo()->bytesLoaded());
    _redraw();
    _release();
}

void ImagePreloader::handlerError(rt::Event&) { _release(); }

void ImagePreloader::_redraw() {
    double shown = 0;
    // Truncated, not rounded: 999 of 1000 bytes shows 99%, so 100% waits for the last byte.
    if (_fileSize && *_fileSize != 0) shown = std::trunc(_progress / *_fileSize * 100);
    // Converting a value that is not finite to an integer is undefined, so it is replaced first.
    if (!std::isfinite(shown)) shown = 0;
    _txt->setText(std::to_string(static_cast<long long>(shown)) + "%");
    auto& g = graphics();
    // Without clearing, the translucent fills would pile up and turn opaque.
    g.clear();
    g.lineStyle(0.1, 0x999999, 1);
    g.beginFill(0xFFFFFF, 0.8);
    g.drawRect(0, 0, _w, _h);
    g.endFill();
}
