/*
 * Sends style requests side by side and holds each loader in a list until one of its outcomes is
 * handled. Success and failure both go through settle(), which removes the listeners and the list
 * entry before the caller's callback runs, so one load ends in at most one callback.
 */
#include "theme/StyleDocumentSource.h"

#include "framework/events/XMLErrorEvent.h"
#include "framework/net/SessionMask.h"
#include "framework/net/XMLLoader.h"
#include "framework/platform/ILocal.h"
#include "runtime/net/ErrorEvent.h"

#include <algorithm>

StyleDocumentSource::StyleDocumentSource(std::weak_ptr<ILocal> local) : _local(std::move(local)) {}

StyleDocumentSource::~StyleDocumentSource() {
    // The handlers capture this object as a raw pointer, so they must be off every loader before
    // it goes.
    for (auto& loader : _loaders) {
        loader->removeListenersOf(this);
        loader->close();
    }
}

void StyleDocumentSource::loadStyle(const std::string& styleName, Loaded loaded) {
    loadStyle(styleName, std::move(loaded), nullptr);
}

void StyleDocumentSource::loadStyle(const std::string& styleName, Loaded loaded, Failed failed) {
    auto local = _local.lock();
    if (!local) return;
    const ApiRequest request = local->getStyleRequest(styleName);
    const std::optional<std::string> address = maskSessionID(request.effectiveUrl());
    auto loader = std::make_shared<XMLLoader>();
    // The loader stores its own handlers, and a strong capture in them would keep it alive
    // forever.
    std::weak_ptr<XMLLoader> weak = loader;
    const rt::ListenerId id{this, "style"};
    loader->addEventListener(XMLLoader::INIT, id, [this, weak, loaded](rt::Event&) {
        // This reference keeps the loader alive once settle() has erased it from the list, so its
        // document can still be read.
        auto done = weak.lock();
        if (!done) return;
        settle(done);
        if (loaded) loaded(done->xml());
    });
    auto fail = [this, weak, failed, address](rt::Event&) {
        auto done = weak.lock();
        if (!done) return;
        settle(done);
        if (failed) failed(address);
    };
    loader->addEventListener(XMLErrorEvent::XML_PARSING_ERROR, id, fail);
    // After the loader's own report of a transfer failure: whoever hears the
    // failure from here may show a text of its own, which must stay on top.
    const rt::ListenOptions afterLoader{false, -1};
    loader->addEventListener(rt::ErrorEvent::IO_ERROR, id, fail, afterLoader);
    loader->addEventListener(rt::ErrorEvent::SECURITY_ERROR, id, fail, afterLoader);
    // Listed before load() starts, so that a load failing at once finds its entry to erase and is
    // not counted as pending afterwards.
    _loaders.push_back(loader);
    loader->load(request);
}

void StyleDocumentSource::settle(const std::shared_ptr<XMLLoader>& loader) {
    loader->removeListenersOf(this);
    _loaders.erase(std::remove(_loaders.begin(), _loaders.end(), loader), _loaders.end());
}
