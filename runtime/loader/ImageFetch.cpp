#include "runtime/loader/ImageFetch.h"

#include "runtime/net/AddressRules.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/NetLoader.h"
#include "runtime/net/NetworkAccess.h"
#include "runtime/net/ProgressEvent.h"
#include "runtime/net/TransferLimits.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QThreadPool>

#include <mutex>

namespace rt {

namespace {

// Only JPEG, PNG and GIF are pictures here; the first frame of a GIF.
QImage decodeImage(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg" && format != "gif") return {};
    QImage image = reader.read();
    if (image.isNull()) return {};
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

ImageFetch::Failure failureOf(const NetError& error) {
    return {error.isSecurity(), error.text(), static_cast<int>(error.kind), error.status};
}

} // namespace

// Carries worker results back while the fetch is alive: the fetch clears the
// target under the lock before it goes, so a late worker posts nothing.
struct ImageFetch::Relay {
    std::mutex mutex;
    ImageFetch* target = nullptr;
};

ImageFetch::ImageFetch() : relay_(std::make_shared<Relay>()) { relay_->target = this; }

ImageFetch::~ImageFetch() {
    {
        std::lock_guard lock(relay_->mutex);
        relay_->target = nullptr;
    }
    stopLoader();
    releaseBusy();
}

// A picture that came over the network still counts as in flight while it
// decodes, so that quitting waits for its report too.
void ImageFetch::holdBusy() {
    if (busy_) return;
    busy_ = true;
    NetworkAccess::begin();
}

void ImageFetch::releaseBusy() {
    if (!busy_) return;
    busy_ = false;
    NetworkAccess::end();
}

ImageFetch* ImageFetch::fromRequest(const Request& request) {
    auto* fetch = new ImageFetch();
    const AddressRules::Target target = AddressRules::resolve(request.url);
    switch (target.kind) {
    case AddressRules::Kind::Web:
        fetch->startHttp(request);
        break;
    case AddressRules::Kind::LocalFile:
        fetch->decode({}, true, QString::fromStdString(target.value), TransferLimits::of(request).sizeLimit);
        break;
    case AddressRules::Kind::Refused:
        fetch->fail(AddressRules::refusalError(target.refusal));
        break;
    }
    return fetch;
}

ImageFetch* ImageFetch::fromBytes(QByteArray bytes) {
    auto* fetch = new ImageFetch();
    fetch->decode(std::move(bytes), false, {}, 0);
    return fetch;
}

void ImageFetch::cancel() {
    cancelled_ = true;
    reports_ = {};
    stopLoader();
    deleteLater();
}

void ImageFetch::stopLoader() {
    if (!loader_) return;
    loader_->removeListenersOf(this);
    loader_->close();
    loader_.reset();
}

void ImageFetch::fail(NetError error) {
    // Failures found at once still arrive on a later turn, like every other report.
    QMetaObject::invokeMethod(
        this, [this, failure = failureOf(error)] { report(failure); }, Qt::QueuedConnection);
}

void ImageFetch::report(const Failure& failure) {
    if (cancelled_ || !reports_.failed) return;
    auto failed = reports_.failed; // the report may cancel this fetch
    failed(failure);
}

void ImageFetch::startHttp(const Request& request) {
    // Pictures come as they are; the loader announces only on later turns.
    loader_ = std::make_shared<NetLoader>(NetLoader::DataFormat::Binary);
    loader_->addEventListener(ProgressEvent::PROGRESS, ListenerId{this, "progress"}, [this](Event& event) {
        if (auto* p = event.as<ProgressEvent>()) progress(p->bytesLoaded, p->bytesTotal);
    });
    loader_->addEventListener(NetLoader::COMPLETE, ListenerId{this, "complete"}, [this](Event&) {
        const std::string& data = loader_->data();
        QByteArray bytes(data.data(), static_cast<qsizetype>(data.size()));
        holdBusy();
        stopLoader();
        decode(std::move(bytes), false, {}, 0);
    });
    auto failed = [this](Event&) {
        const Failure failure = failureOf(loader_->error());
        stopLoader();
        report(failure);
    };
    loader_->addEventListener(ErrorEvent::IO_ERROR, ListenerId{this, "ioError"}, failed);
    loader_->addEventListener(ErrorEvent::SECURITY_ERROR, ListenerId{this, "securityError"}, failed);
    loader_->load(request);
}

void ImageFetch::decode(QByteArray bytes, bool readFile, QString path, std::int64_t sizeLimit) {
    std::shared_ptr<Relay> relay = relay_;
    QThreadPool::globalInstance()->start([relay, bytes = std::move(bytes), readFile, path, sizeLimit]() mutable {
        using K = NetError::Kind;
        K problem = K::None;
        if (readFile) {
            QFile file(path);
            if (!file.exists()) problem = K::FileNotFound;
            else if (!file.open(QIODevice::ReadOnly)) problem = K::FileUnreadable;
            else if (file.size() > sizeLimit) problem = K::TooLarge;
            else bytes = file.read(sizeLimit + 1);
            // A file that grew while it was read.
            if (problem == K::None && bytes.size() > sizeLimit) problem = K::TooLarge;
        }
        QImage image;
        if (problem == K::None) {
            image = decodeImage(bytes);
            if (image.isNull()) problem = K::NotAPicture;
        }
        const auto size = static_cast<std::int64_t>(bytes.size());
        std::lock_guard lock(relay->mutex);
        if (ImageFetch* target = relay->target)
            QMetaObject::invokeMethod(
                target, [target, image, size, problem] { target->onDecoded(image, size, problem); },
                Qt::QueuedConnection);
    });
}

void ImageFetch::progress(std::int64_t loaded, std::int64_t total) {
    // Qt repeats the last figures when a transfer ends; one notice is enough.
    if (cancelled_ || !reports_.progress || (loaded == reportedLoaded_ && total == reportedTotal_)) return;
    reportedLoaded_ = loaded;
    reportedTotal_ = total;
    auto report = reports_.progress; // the report may cancel this fetch
    report(loaded, total);
}

void ImageFetch::onDecoded(QImage image, std::int64_t bytes, NetError::Kind problem) {
    // Reports run on this turn and a fetch is only deleted later, so the busy
    // mark can go after them: a quit then sees the picture's report first.
    if (!cancelled_) {
        if (problem != NetError::Kind::None) {
            report(failureOf(NetError{problem, 0}));
        } else {
            progress(bytes, bytes);
            if (!cancelled_)
                if (auto done = reports_.done) done(std::move(image), bytes);
        }
    }
    releaseBusy();
}

} // namespace rt
