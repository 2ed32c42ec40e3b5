/*
 * Puts a percentage box over a loading page, sized to the whole page and closed to mouse input;
 * the loader is only kept until _configUI hands it to the box.
 */
#include "contentDisplay/PaperPreloader.h"

#include "framework/display/ImagePreloader.h"
#include "runtime/loader/Loader.h"

PaperPreloader::PaperPreloader(std::shared_ptr<rt::Loader> loader, double width, double height)
    : _loader(std::move(loader)), _paperWidth(width), _paperHeight(height) {
    rt::Sprite::setMouseEnabled(false);
    rt::Sprite::setMouseChildren(false);
}

void PaperPreloader::_configUI() {
    UControl::_configUI();
    _preloader = std::make_shared<ImagePreloader>(_loader);
    _preloader->setSize(_paperWidth, _paperHeight);
    addChild(_preloader);
    // The box watches the load; this control needs the loader no longer.
    _loader.reset();
}

void PaperPreloader::_destoryUI() {
    UControl::_destoryUI();
    // Without a box, before _configUI or on a second call, there is nothing to release.
    if (!_preloader) return;
    _preloader->Finalize();
    if (_preloader->parent() == this) removeChild(_preloader);
    _preloader.reset();
}
