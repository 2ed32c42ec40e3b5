#include "runtime/loader/ImageFetch.h"

#include "runtime/net/AddressRules.h"
#include "runtime/net/NetworkAccess.h"
#include "runtime/net/RedirectPolicy.h"
#include "runtime/net/ReplyError.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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
    stopReply();
}

ImageFetch* ImageFetch::fromAddress(const std::string& address) {
    auto* fetch = new ImageFetch();
    const AddressRules::Target target = AddressRules::resolve(address);
    switch (target.kind) {
    case AddressRules::Kind::Web:
        fetch->startHttp(QUrl::fromEncoded(QByteArray::fromStdString(target.value)));
        break;
    case AddressRules::Kind::LocalFile:
        fetch->decode({}, true, QString::fromStdString(target.value));
        break;
    case AddressRules::Kind::Refused:
        fetch->fail(AddressRules::refusalError(target.refusal));
        break;
    }
    return fetch;
}

ImageFetch* ImageFetch::fromBytes(QByteArray bytes) {
    auto* fetch = new ImageFetch();
    fetch->decode(std::move(bytes), false, {});
    return fetch;
}

void ImageFetch::cancel() {
    cancelled_ = true;
    reports_ = {};
    stopReply();
    deleteLater();
}

void ImageFetch::stopReply() {
    QNetworkReply* reply = reply_;
    if (!reply) return;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    NetworkAccess::end();
}

void ImageFetch::fail(NetError error) {
    // Failures found at once still arrive on a later turn, like every other report.
    QMetaObject::invokeMethod(
        this,
        [this, failure = failureOf(error)] {
            if (cancelled_ || !reports_.failed) return;
            auto failed = reports_.failed; // the report may cancel this fetch
            failed(failure);
        },
        Qt::QueuedConnection);
}

void ImageFetch::startHttp(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    current_ = url;
    // Counted among the requests in flight that quitting waits for.
    NetworkAccess::begin();
    reply_ = NetworkAccess::manager().get(request);
    connect(reply_, &QNetworkReply::downloadProgress, this,
            [this](qint64 loaded, qint64 total) { progress(loaded, total < 0 ? 0 : total); });
    connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& to) {
        if (RedirectPolicy::allows(current_, to)) {
            current_ = to;
            emit reply_->redirectAllowed();
            return;
        }
        stopReply();
        fail(NetError{NetError::Kind::RedirectRefused, 0});
    });
    connect(reply_, &QNetworkReply::finished, this, &ImageFetch::onHttpFinished);
}

void ImageFetch::onHttpFinished() {
    QNetworkReply* reply = reply_;
    if (!reply || cancelled_) return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const NetError error = replyError(reply->error(), status);
    QByteArray body = reply->readAll();
    stopReply();
    if (error.kind != NetError::Kind::None) {
        fail(error);
        return;
    }
    decode(std::move(body), false, {});
}

void ImageFetch::decode(QByteArray bytes, bool readFile, QString path) {
    std::shared_ptr<Relay> relay = relay_;
    QThreadPool::globalInstance()->start([relay, bytes = std::move(bytes), readFile, path]() mutable {
        using K = NetError::Kind;
        K problem = K::None;
        if (readFile) {
            QFile file(path);
            if (!file.exists()) problem = K::FileNotFound;
            else if (!file.open(QIODevice::ReadOnly)) problem = K::FileUnreadable;
            else bytes = file.readAll();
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
    if (cancelled_) return;
    if (problem != NetError::Kind::None) {
        // A copy: the report may cancel this fetch.
        if (auto failed = reports_.failed) failed(failureOf(NetError{problem, 0}));
        return;
    }
    progress(bytes, bytes);
    if (cancelled_) return;
    if (auto done = reports_.done) done(std::move(image), bytes);
}

} // namespace rt
