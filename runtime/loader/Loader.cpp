/*
 * Shows one loaded picture as a child and reports its progress through info_. Both load and
 * loadBytes first unload, then hand a new fetch to begin, whose reports lead to onProgress and
 * then onDone or onFailed. fetch_ is set only while a load is running, and content_ only once a
 * picture has arrived.
 */
#include "runtime/loader/Loader.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/io/ByteBuffer.h"
#include "runtime/loader/ImageFetch.h"
#include "runtime/loader/LoaderInfo.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/ProgressEvent.h"
#include "runtime/net/Request.h"

namespace rt {

Loader::Loader() : info_(std::make_shared<LoaderInfo>(*this)) {}

Loader::~Loader() {
    dropFetch();
    // The info is shared and may outlive the loader, so its pointer back is cleared.
    info_->loader_ = nullptr;
}

void Loader::load(const std::string& address) { load(Request(address)); }

void Loader::load(const Request& request) {
    unload();
    Request get = request;
    get.method = Request::Method::Get;
    // Computed after the method becomes Get but before data is cleared, so it still sees the
    // request's data.
    get.url = get.effectiveUrl();
    get.data = {};
    get.body.reset();
    info_->url_ = get.url;
    begin(ImageFetch::fromRequest(get));
}

void Loader::loadBytes(const std::vector<std::uint8_t>& bytes) {
    beginBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void Loader::loadBytes(const ByteBuffer& buffer) { beginBytes(buffer.view().data(), buffer.view().size()); }

void Loader::beginBytes(const char* data, std::size_t size) {
    unload();
    info_->url_.clear();
    // QByteArray copies the bytes here, so the caller may change or free its buffer once this
    // returns.
    begin(ImageFetch::fromBytes(QByteArray(data, static_cast<qsizetype>(size))));
}

void Loader::begin(ImageFetch* fetch) {
    // The fetch is cancelled before this loader goes, so its reports never
    // outlive it.
    ImageFetch::Reports reports;
    reports.progress = [this](std::int64_t loaded, std::int64_t total) { onProgress(loaded, total); };
    reports.done = [this](QImage image, std::int64_t bytes) { onDone(std::move(image), bytes); };
    reports.failed = [this](const ImageFetch::Failure& f) { onFailed(f.security, f.text, f.errorID, f.status); };
    fetch->setReports(std::move(reports));
    fetch_ = fetch;
}

void Loader::onProgress(std::int64_t loaded, std::int64_t total) {
    info_->bytesLoaded_ = loaded;
    info_->bytesTotal_ = total;
    info_->dispatchEvent(ProgressEvent(ProgressEvent::PROGRESS, loaded, total));
}

void Loader::onDone(QImage image, std::int64_t bytes) {
    auto hold = weak_from_this().lock(); // a listener may drop the last reference
    // Clearing fetch_ before the events lets the check below recognise a load started by a
    // listener. The fetch is deleted on a later turn, so cancelling it inside its own report is
    // fine.
    dropFetch();
    auto bitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(std::move(image)));
    content_ = bitmap;
    addChild(bitmap);
    info_->bytesLoaded_ = bytes;
    info_->bytesTotal_ = bytes;
    info_->width_ = bitmap->bitmapData()->width();
    info_->height_ = bitmap->bitmapData()->height();
    auto info = info_;
    info->dispatchEvent(Event(LoaderInfo::INIT));
    // A listener of "init" may have unloaded or started another load.
    if (content_ == bitmap && !fetch_) info->dispatchEvent(Event(LoaderInfo::COMPLETE));
}

void Loader::onFailed(bool security, const std::string& text, int errorID, int status) {
    // Keeps the loader alive through the dispatch, as in onDone. The fetch is dropped first, so a
    // listener may call load again without its new fetch being cancelled here.
    auto hold = weak_from_this().lock();
    dropFetch();
    info_->dispatchEvent(
        ErrorEvent(security ? ErrorEvent::SECURITY_ERROR : ErrorEvent::IO_ERROR, text, errorID, status));
}

void Loader::dropFetch() {
    if (fetch_) fetch_->cancel();
    fetch_ = nullptr;
}

// Stops a running load but keeps a picture already shown, unlike unload.
void Loader::close() { dropFetch(); }

void Loader::unload() {
    dropFetch();
    if (content_) {
        removeChild(content_);
        content_.reset();
    }
    // The address stays as it was; load and beginBytes set it after calling this.
    info_->bytesLoaded_ = info_->bytesTotal_ = 0;
    info_->width_ = info_->height_ = 0;
}

} // namespace rt
