#include "app/_Bookshelf.h"

#include "app/ServiceRegistry.h"
#include "framework/events/ProgresserEvent.h"
#include "framework/net/Progresser.h"
#include "framework/net/SessionMask.h"
#include "framework/net/XMLLoader.h"
#include "framework/platform/ILocal.h"
#include "net/UPreloader.h"
#include "runtime/net/NetLoader.h"

_Bookshelf::_Bookshelf() : _loader(std::make_shared<rt::NetLoader>(rt::NetLoader::DataFormat::Text)) {}

_Bookshelf::~_Bookshelf() { _loader->removeListenersOf(this); }

void _Bookshelf::load(const ApiRequest& request, std::optional<std::vector<std::string>> filterBooks) {
    finalized_ = false;
    _url = request;
    _filterBooks = std::move(filterBooks);
    _loader->addEventListener(rt::NetLoader::COMPLETE, this, &_Bookshelf::handlerComplete);
    _loader->load(request);
}

void _Bookshelf::handlerComplete(rt::Event&) {
    _loader->removeEventListener(rt::NetLoader::COMPLETE, this, &_Bookshelf::handlerComplete);
    if (finalized_ || !_url) return;
    const XmlParseResult parsed = XmlDocument::parse(_loader->data());
    // A refused reply has logged its errors; the load ends here.
    if (local && !local->parseResult(parsed, _url->session)) return;
    if (!parsed.ok()) {
        XMLLoader::reportParseError(*this, CodeLocation("_Bookshelf", "_parseXML"),
                                    maskSessionID(_url->effectiveUrl()));
        return;
    }
    _src = *parsed.document;
    // One step, the definition, counted before the part is registered.
    _progresser = std::make_shared<Progresser>(booksCount() + 1);
    countStep();
    if (preloader) preloader->addByProgresser("bookshelf", _progresser);
    dispatchEvent(rt::Event(INIT));
}

void _Bookshelf::countStep() {
    _progresser->updateProgress(1);
    dispatchEvent(ProgresserEvent(ProgresserEvent::PROGRESS, 1, _progresser->progressLoaded(),
                                  _progresser->progressTotal()));
}

void _Bookshelf::finalize() {
    finalized_ = true;
    _src = XmlDocument();
    _url.reset();
    _progresser.reset();
}
