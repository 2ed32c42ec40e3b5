/*
 * Loads one page image, from the site or from the working folder of a downloaded book, and shows
 * it stretched to the page size over a white backing, with its taggings on top. loadByPaper drops
 * the previous load, puts up a preloader and starts the new one. Success and failure both end in
 * showPage, which announces INIT at once and again on the next constructed frame. _loadId ties
 * delayed callbacks to the load that started them.
 */
#include "contentDisplay/PaperLoader.h"

#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "content/LocalBookPaths.h"
#include "contentDisplay/PaperPreloader.h"
#include "contentDisplay/tags/PaperTagging.h"
#include "framework/content/IBook.h"
#include "framework/content/IPaper.h"
#include "framework/core/create.h"
#include "framework/display/PageAlignment.h"
#include "framework/logging/Level.h"
#include "framework/logging/Message.h"
#include "framework/net/LoaderStatusProxy.h"
#include "framework/platform/ILocal.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/io/ByteBuffer.h"
#include "runtime/io/Files.h"
#include "runtime/loader/Loader.h"
#include "runtime/loader/LoaderInfo.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/Request.h"

namespace {

const char* const LOAD_KEY = "paperLoad";
const char* const FRAME_KEY = "paperNextFrame";
constexpr const char* LOCAL_IO_TEXT = "PaperLoader IO error. Page file not found or access deined.";

} // namespace

PaperLoader::PaperLoader(std::weak_ptr<IContentWindow> window) : _window(std::move(window)) {
    // Mouse input and visibility start off for the whole sprite; showPage later changes the
    // visibility of _content, not of this sprite.
    rt::Sprite::setMouseEnabled(false);
    rt::Sprite::setVisible(false);
}

PaperLoader::~PaperLoader() = default;

void PaperLoader::_configUI() {
    UControl::_configUI();
    _content = std::make_shared<rt::Sprite>();
    _content->setMouseEnabled(false);
    _loader = std::make_shared<rt::Loader>();
    _tagging = create<PaperTagging>(_window);
    // The image goes in first, so the taggings lie over it; sharing _content, both take the same
    // scale and offset.
    _content->addChild(_loader);
    _content->addChild(_tagging);
    addChild(_content);
}

// Passing the current paper again does nothing, even after a failed load; a null paper in between
// clears the page and lets it load anew.
void PaperLoader::loadByPaper(const std::shared_ptr<IPaper>& paper) {
    if (finalized() || paper == _paper) return;
    // Outdates the timeout or file read of the previous load: its callback compares the number it
    // captured and returns.
    ++_loadId;
    _paper = paper;
    listenLoad(false);
    watchNextFrame(false);
    removePreloader();
    _shown = false;
    _failed = false;
    if (!paper) {
        _loader->unload();
        _tagging->clear();
        return;
    }
    // A size of 0 is allowed here; handlerComplete then takes it from the image.
    _paperWidth = paper->width();
    _paperHeight = paper->height();
    auto book = paper->book();
    const std::string dir = book ? book->pagesDir() : std::string();
    const std::string href = paper->href();

    _preloader = create<PaperPreloader>(_loader, _paperWidth, _paperHeight);
    addChildAt(_preloader, 0);
    placeContent();
    // Listeners are in place before either kind of load starts, so its outcome can't be missed.
    listenLoad(true);
    if (book && book->downloaded()) loadFromWorkingFolder();
    else loadFromSite(local ? local->validatePath(dir + href) : dir + href);

    // Taggings go by the page's name without its extension: "p12.jpg" gives "p12", and a name
    // without a dot is used whole.
    const auto dot = href.rfind('.');
    _tagging->loadTaggings(dir, dot == std::string::npos ? href : href.substr(0, dot));
    _content->setVisible(false);
    drawBacking();
}

void PaperLoader::loadFromSite(const std::string& address) {
    rt::Request request(address);
    // Created before the load starts; handlerFailed relies on this watcher to report errors.
    LoaderStatusProxy::create(CodeLocation("PaperLoader", "load"), _loader, request.url);
    _loader->load(request);
}

void PaperLoader::loadFromWorkingFolder() {
    auto path = LocalBookPaths::paperFile(*_paper);
    if (!path) {
        // Reported on a later turn, as a failed read would be, so that the
        // window has listened by then.
        std::weak_ptr<PaperLoader> weak = std::static_pointer_cast<PaperLoader>(self());
        const std::uint64_t loadId = _loadId;
        rt::Scheduler::instance().setTimeout(0, [weak, loadId] {
            if (auto page = weak.lock(); page && page->_loadId == loadId) page->failLocal("outside the working folder");
        });
        return;
    }
    // The read may outlast this object or its paper, so the callback holds a weak pointer and
    // checks the load number before touching anything.
    std::weak_ptr<PaperLoader> weak = std::static_pointer_cast<PaperLoader>(self());
    const std::uint64_t loadId = _loadId;
    rt::Files::readAllAsync(*path, weak, [weak, loadId](std::optional<std::string> bytes) {
        auto page = weak.lock();
        if (!page || page->_loadId != loadId || page->finalized()) return;
        if (!bytes) {
            page->failLocal("not readable");
            return;
        }
        LoaderStatusProxy::create(CodeLocation("PaperLoader", "load"), page->_loader);
        // From here the loader's own events take over, and handlerComplete or handlerFailed
        // finishes the page as for a site load.
        page->_loader->loadBytes(rt::ByteBuffer(std::move(*bytes)));
    });
}

// Ends a local load that never reached the loader. It reports the error itself, then still shows
// the page, blank, so that whoever waits for INIT gets it.
void PaperLoader::failLocal(const std::string& what) {
    if (finalized() || _shown) return;
    std::optional<std::string> resource;
    if (_paper) resource = _paper->href() + " (" + what + ")";
    listenLoad(false);
    if (debug) debug->throwError(Message(LOCAL_IO_TEXT, Level::SEVERE, CodeLocation("PaperLoader", "load"), resource));
    showPage(true);
}

// _listening keeps the calls idempotent: a second "on" adds no duplicate handlers. Removal works
// by the same owner and key used when adding, so the two must stay in step.
void PaperLoader::listenLoad(bool on) {
    if (!_loader || on == _listening) return;
    _listening = on;
    auto& info = *_loader->contentLoaderInfo();
    const char* types[] = {rt::LoaderInfo::COMPLETE, rt::ErrorEvent::IO_ERROR, rt::ErrorEvent::SECURITY_ERROR};
    if (!on) {
        for (const char* type : types) info.removeEventListener(type, rt::ListenerId{this, LOAD_KEY});
        return;
    }
    std::weak_ptr<PaperLoader> weak = std::static_pointer_cast<PaperLoader>(self());
    info.addEventListener(rt::LoaderInfo::COMPLETE, rt::ListenerId{this, LOAD_KEY}, [weak](rt::Event& e) {
        if (auto page = weak.lock()) page->handlerComplete(e);
    });
    for (const char* type : {rt::ErrorEvent::IO_ERROR, rt::ErrorEvent::SECURITY_ERROR})
        info.addEventListener(type, rt::ListenerId{this, LOAD_KEY}, [weak](rt::Event& e) {
            if (auto page = weak.lock()) page->handlerFailed(e);
        });
}

void PaperLoader::watchNextFrame(bool on) {
    if (on == _watchingFrame) return;
    _watchingFrame = on;
    if (!on) {
        removeEventListener(rt::DisplayEvents::FRAME_CONSTRUCTED, rt::ListenerId{this, FRAME_KEY});
        return;
    }
    // On itself: the registration goes with the loader.
    addEventListener(rt::DisplayEvents::FRAME_CONSTRUCTED, rt::ListenerId{this, FRAME_KEY},
                     [this](rt::Event& e) { handlerNextFrame(e); });
}

void PaperLoader::handlerComplete(rt::Event&) {
    // A load that ends after the paper was cleared is ignored.
    if (finalized() || !_paper) return;
    if (auto bitmap = std::dynamic_pointer_cast<rt::Bitmap>(_loader->content())) bitmap->setSmoothing(true);
    listenLoad(false);
    _loader->setMouseEnabled(false);
    const auto& info = *_loader->contentLoaderInfo();
    // A missing page size falls back to the image's, which makes the scale 1. Otherwise the image
    // is stretched on each axis separately: a page 1200 wide with an image 600 wide gives 2.
    if (_paperWidth == 0) _paperWidth = info.width();
    if (_paperHeight == 0) _paperHeight = info.height();
    // By the page size over the image's, whatever the stickers cover.
    _content->setScaleX(info.width() > 0 ? _paperWidth / info.width() : 1);
    _content->setScaleY(info.height() > 0 ? _paperHeight / info.height() : 1);
    showPage(false);
}

void PaperLoader::handlerFailed(rt::Event&) {
    // The load watcher has reported it.
    if (finalized() || !_paper) return;
    listenLoad(false);
    showPage(true);
}

// Common end of a load. Size, backing and placement are settled before INIT, so listeners can
// measure the page; after a failure _content stays hidden and the white backing alone stands for
// the page.
void PaperLoader::showPage(bool failed) {
    _failed = failed;
    _shown = true;
    setSize(_paperWidth, _paperHeight);
    drawBacking();
    removePreloader();
    _content->setVisible(!failed);
    placeContent();
    // Armed before the dispatch: if a listener loads another paper during INIT, loadByPaper can
    // still cancel this watch.
    watchNextFrame(true);
    auto hold = self(); // a listener may drop the last reference
    dispatchEvent(rt::Event(INIT));
}

void PaperLoader::handlerNextFrame(rt::Event&) {
    // One shot: the watch ends before the second INIT goes out.
    watchNextFrame(false);
    if (finalized() || !_shown) return;
    dispatchEvent(rt::Event(INIT));
}

void PaperLoader::drawBacking() {
    auto& g = graphics();
    g.clear();
    // With no known size yet, the old backing is cleared and nothing is drawn.
    if (_paperWidth <= 0 || _paperHeight <= 0) return;
    g.beginFill(0xFFFFFF, 1);
    g.drawRect(0, 0, _paperWidth, _paperHeight);
    g.endFill();
}

void PaperLoader::removePreloader() {
    if (!_preloader) return;
    if (_preloader->parent() == this) removeChild(_preloader);
    _preloader->finalize();
    _preloader.reset();
}

void PaperLoader::setAlign(const std::string& align) {
    _align = align;
    placeContent();
}

void PaperLoader::placeContent() {
    if (!_content) return;
    // Right alignment puts the content's right edge on the origin: a page 600 wide starts at -600.
    const double x = _align && *_align == PageAlignment::RIGHT ? -_paperWidth : 0;
    _content->setX(x);
    if (_preloader) _preloader->setX(x);
}

void PaperLoader::_arrange() { placeContent(); }

void PaperLoader::finalize() {
    if (finalized()) return;
    // A read still under way then finds its number outdated.
    ++_loadId;
    UControl::finalize();
}

void PaperLoader::_destoryUI() {
    UControl::_destoryUI();
    // Must come before _loader is reset, since listenLoad returns early without a loader and the
    // handlers would stay registered.
    listenLoad(false);
    watchNextFrame(false);
    removePreloader();
    if (_loader) {
        _loader->unload();
        if (_tagging) _tagging->clear();
        if (_content && _loader->parent() == _content.get()) _content->removeChild(_loader);
    }
    _paper.reset();
    _window.reset();
    if (_tagging) _tagging->finalize();
    _loader.reset();
}
