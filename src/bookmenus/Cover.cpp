/*
 * Shows a book's cover image, scales it by the pointer's distance and runs the book's download
 * from a button. loadByBook derives the base size from the cover page and starts the image load;
 * until the image arrives, a preloader stands in its place. arrange turns a pointer position into
 * a scale and goes through setSize to applySize, which places the parts. The download handlers and
 * updateOpenStatus share the mask, whose caption and grey filter show whether the book is open or
 * downloading.
 */
#include "bookmenus/Cover.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "app/numberedMessage.h"
#include "bookmenus/DownloadButton.h"
#include "bookmenus/OpenedMask.h"
#include "content/Book.h"
#include "content/BookProgresser.h"
#include "framework/content/GuideType.h"
#include "framework/content/IBookMetadata.h"
#include "framework/content/IPaper.h"
#include "framework/display/ImagePreloader.h"
#include "framework/events/ProgresserEvent.h"
#include "framework/logging/Level.h"
#include "framework/logging/logWarning.h"
#include "framework/net/LoaderStatusProxy.h"
#include "framework/platform/ILocal.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/ColorMatrixFilter.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/loader/Loader.h"
#include "runtime/loader/LoaderInfo.h"
#include "runtime/net/ErrorEvent.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* CLASS = "Cover";

// A luminance grey scale.
std::shared_ptr<rt::Filter> greyFilter() {
    // The three weights add up to 1, so white stays white and black stays black. Pure red of 255
    // becomes about 79 in all three channels; alpha passes unchanged.
    return std::make_shared<rt::ColorMatrixFilter>(rt::ColorMatrixFilter::Matrix{
        0.3086, 0.6094, 0.082, 0, 0,  //
        0.3086, 0.6094, 0.082, 0, 0,  //
        0.3086, 0.6094, 0.082, 0, 0,  //
        0, 0, 0, 1, 0});
}

// The metadata's ISBN goes first; the book's own is used when there is no metadata or it holds
// none.
std::string isbnOf(const Book& book) {
    auto metadata = book.metadata();
    auto isbn = metadata ? metadata->ISBN() : std::nullopt;
    return isbn.value_or(book.isbn());
}

} // namespace

Cover::Cover() = default;

Cover::~Cover() = default;

std::shared_ptr<IBook> Cover::book() const { return _book; }

void Cover::_configUI() {
    UIObject::_configUI();
    _content = std::make_shared<rt::Sprite>();
    // The container takes every tap on the image, the mask and the box.
    _content->setMouseChildren(false);
    addChild(_content);
    _loader = std::make_shared<rt::Loader>();
    _loader->setVisible(false);
    _content->addChild(_loader);
    _openedMask = std::make_shared<OpenedMask>();
    _openedMask->setVisible(false);
    _content->addChild(_openedMask);
    _preloader = std::make_shared<ImagePreloader>(_loader);
    _content->addChild(_preloader);
}

void Cover::_configListeners() {
    UIObject::_configListeners();
    // Needs the parts made by _configUI, as they are used here without a null check.
    _content->addEventListener(rt::MouseEvent::CLICK, this, &Cover::handlerClick);
    _loader->contentLoaderInfo()->addEventListener(rt::LoaderInfo::COMPLETE, this, &Cover::handlerImageIn);
}

void Cover::_clearListeners() {
    UIObject::_clearListeners();
    if (_content) _content->removeListenersOf(this);
    // The completion listener is on the loader's info object, so it is removed there and not on
    // the loader.
    if (_loader) _loader->contentLoaderInfo()->removeListenersOf(this);
    if (_btnDownload) _btnDownload->removeListenersOf(this);
    stopDownloadWatch();
}

void Cover::_destoryUI() {
    UIObject::_destoryUI();
    if (_preloader) _preloader->Finalize();
    _preloader.reset();
    if (_loader) _loader->unload();
    removeChildren();
    if (_content) _content->removeChildren();
    _content.reset();
    _loader.reset();
    _openedMask.reset();
    _btnDownload.reset();
    _book.reset();
    _cover.reset();
}

void Cover::loadByBook(const std::shared_ptr<Book>& book) {
    if (finalized() || !book) return;
    _book = book;
    _cover = std::dynamic_pointer_cast<IPaper>(book->getItemByType(GuideType::COVER));
    takeSize();
    // Set directly, because setSize would skip the layout if the size happened to be unchanged.
    // The applySize at the end does the layout once the button exists too.
    _w = _minWidth;
    _h = _minHeight;

    const std::string address = local ? local->validatePath(book->pagesDir() + IMAGE_FILE) : book->pagesDir() + IMAGE_FILE;
    LoaderStatusProxy::create(CodeLocation(CLASS, "load"), _loader);
    _loader->load(address);

    // The button appears just for a book that is not downloaded yet while the platform is not
    // offline; a null local counts as online.
    if (!(local && local->offline()) && !book->downloaded()) {
        _btnDownload = std::make_shared<DownloadButton>();
        _btnDownload->setSize(BUTTON_WIDTH, BUTTON_HEIGHT);
        _btnDownload->setLabel(DOWNLOAD_LABEL);
        addChild(_btnDownload);
        listenForDownloadTap();
    }
    applySize();
}

void Cover::takeSize() {
    const double pageWidth = _cover ? _cover->width() : 0;
    const double pageHeight = _cover ? _cover->height() : 0;
    double ratio = FALLBACK_RATIO;
    // Without a cover page, or with an unusable page size, a warning is logged and the fallback
    // ratio stays. A page of 600 by 800 gives a ratio of 0.75. Writing the test as !(x > 0) also
    // catches NaN, which x <= 0 would let through.
    if (!_cover) {
        if (logger)
            logger->log(numberedMessage("10039", Level::WARNING, CodeLocation(CLASS, "loadByBook"), std::nullopt,
                                        {isbnOf(*_book)}));
    } else if (!(pageWidth > 0) || !(pageHeight > 0) || !std::isfinite(pageWidth) || !std::isfinite(pageHeight)) {
        logWarning("Cover page without a positive size: the cover takes 3:4.", CLASS, "loadByBook",
                   {isbnOf(*_book), pageWidth, pageHeight});
    } else {
        ratio = pageWidth / pageHeight;
    }
    const double fullWidth = COVER_HEIGHT_BOUND * ratio;
    _minWidth = MIN_SCALE * fullWidth;
    _minHeight = MIN_SCALE * COVER_HEIGHT_BOUND;
    // The base size already contains MIN_SCALE, so scale 1 means the smallest cover. Dividing here
    // makes the largest height come out as MAX_SCALE times COVER_HEIGHT_BOUND.
    _maxScale = MAX_SCALE / MIN_SCALE;
    _scale = 1;
}

void Cover::setSize(double width, double height) {
    // A row at rest sets the same size every frame: nothing to redraw.
    if (width == _w && height == _h) return;
    _w = width;
    _h = height;
    applySize();
}

void Cover::applySize() {
    if (finalized()) return;
    const double width = _w;
    const double height = _h;
    // Before the image is in, just the preloader and the button are placed; the image's own size
    // is not known yet.
    if (_imageIn) {
        placeImage();
        _openedMask->setSize(width, height);
    }
    if (_preloader) {
        _preloader->setSize(width, height);
        _preloader->setY(-height);
    }
    if (_btnDownload) _btnDownload->setPosition((width - _btnDownload->width()) / 2, BUTTON_TOP);
}

void Cover::placeImage() {
    auto* info = _loader->contentLoaderInfo().get();
    // An image without a positive size would make the divisions below fail, so it keeps its
    // current scale.
    if (!info || info->width() <= 0 || info->height() <= 0) return;
    // Scaled, never decoded again.
    _loader->setScaleX(_w / info->width());
    _loader->setScaleY(_h / info->height());
    // The cover stands on y = 0 and grows upward, so the image's top edge is at minus its height.
    // The preloader is placed the same way.
    _loader->setY(-_h);
}

void Cover::handlerImageIn(rt::Event&) {
    if (finalized()) return;
    _imageIn = true;
    _loader->setMouseEnabled(false);
    _loader->setMouseChildren(false);
    if (auto bitmap = std::dynamic_pointer_cast<rt::Bitmap>(_loader->content())) bitmap->setSmoothing(true);
    _loader->setVisible(true);
    if (_preloader) {
        // The preloader has done its work with the first image, so it is taken out and finalized;
        // later code checks it for null.
        _content->removeChild(_preloader);
        _preloader->Finalize();
        _preloader.reset();
    }
    // Called directly, since the size has not changed and setSize would return before placing the
    // image.
    applySize();
}

void Cover::arrange(double pointerX, double intensity, double radius) {
    const double d = std::abs(pointerX - (x() + _w / 2));
    // Falls linearly from 1 at the cover's centre to 0 at the radius and beyond. At a distance of
    // 50 with radius 200, reach is 150 / 200 = 0.75; with intensity 0.5 and _maxScale 2 the scale
    // is 1 + 0.5 * 1 * 0.75 = 1.375. A radius of 0 or less leaves the cover at its base size.
    const double reach = radius > 0 ? std::max(0.0, radius - d) / radius : 0;
    _scale = 1 + intensity * (_maxScale - 1) * reach;
    setSize(_scale * _minWidth, _scale * _minHeight);
}

// Read from the filters themselves, so no separate flag has to be kept in step with showMask.
bool Cover::greyed() const { return _content && !_content->filters().empty(); }

void Cover::showMask(bool on, bool withCaption) {
    if (finalized()) return;
    _openedMask->setShown(on);
    // The caption is touched just when the mask goes on. Hiding the mask keeps the caption's last
    // setting, which is why the ends of a download switch it back on themselves.
    if (on) _openedMask->setTextVisible(withCaption);
    _content->setFilters(on ? std::vector<std::shared_ptr<rt::Filter>>{greyFilter()}
                            : std::vector<std::shared_ptr<rt::Filter>>{});
}

void Cover::updateOpenStatus() {
    if (finalized() || !_book) return;
    const bool on = _book->opened() || _book->downloading();
    // A download keeps its mask without the caption.
    showMask(on, _book->downloading() ? false : true);
}

void Cover::handlerClick(rt::Event&) {
    if (finalized() || !_book || _book->downloading()) return;
    // Holds the cover alive through the dispatch, in case a listener drops it.
    auto keep = self();
    dispatchEvent(rt::Event(COVER_CLICK));
}

void Cover::listenForDownloadTap() {
    if (_btnDownload) _btnDownload->addEventListener(rt::MouseEvent::CLICK, this, &Cover::handlerDownloadClick);
}

void Cover::handlerDownloadClick(rt::Event&) {
    if (finalized() || !_btnDownload || !_book) return;
    // One tap only, until the download fails or does not start.
    _btnDownload->removeEventListener(rt::MouseEvent::CLICK, this, &Cover::handlerDownloadClick);
    if (_book->downloaded()) return;
    // Open (or downloading): the tap does nothing, and the next may.
    if (_openedMask->visible()) return listenForDownloadTap();
    _progresser = _book->download();
    // No progresser means that no download started: the user is told if there is a platform
    // object, and the button goes back to its first state.
    if (!_progresser) {
        if (local) local->prompt({"unknow error. the book[" + isbnOf(*_book) + "] status is downloaded."});
        return downloadEnded();
    }
    _btnDownload->setLabel(DOWNLOADING_LABEL);
    showMask(true, false);
    // Progress, completion and both kinds of error are heard on the progresser; stopDownloadWatch
    // removes them together.
    _progresser->addEventListener(ProgresserEvent::PROGRESS, this, &Cover::handlerDownloadProgress);
    _progresser->addEventListener(BookProgresser::COMPLETE, this, &Cover::handlerDownloadComplete);
    for (const char* type : {rt::ErrorEvent::IO_ERROR, rt::ErrorEvent::SECURITY_ERROR})
        _progresser->addEventListener(type, this, &Cover::handlerDownloadFailed);
}

void Cover::handlerDownloadProgress(rt::Event& event) {
    auto* progress = event.as<ProgresserEvent>();
    if (finalized() || !progress || !_btnDownload) return;
    // A total of 0 or less shows an empty bar and avoids a division by zero.
    _btnDownload->setProgress(progress->total > 0 ? progress->loaded / progress->total : 0);
}

void Cover::handlerDownloadComplete(rt::Event&) {
    stopDownloadWatch();
    if (finalized() || !_btnDownload) return;
    _btnDownload->setProgress(1);
    _btnDownload->setVisible(false);
    // Clears the download's mask first; updateOpenStatus then puts it back, with its caption, if
    // the book is open.
    showMask(false);
    _openedMask->setTextVisible(true);
    updateOpenStatus();
}

void Cover::handlerDownloadFailed(rt::Event&) {
    stopDownloadWatch();
    // The watch is dropped in either case, but the button and mask are touched just while the
    // cover still has them.
    if (!finalized()) downloadEnded();
}

void Cover::downloadEnded() {
    // The cover answers again, as before the tap.
    _btnDownload->setLabel(DOWNLOAD_LABEL);
    _openedMask->setTextVisible(true);
    updateOpenStatus();
    // The tap handler removed its own listener, so it is added again here to allow another try.
    listenForDownloadTap();
}

void Cover::stopDownloadWatch() {
    // Can be called with no download running, and again after one has ended, because the pointer
    // is checked and then reset.
    if (_progresser) _progresser->removeListenersOf(this);
    _progresser.reset();
}
