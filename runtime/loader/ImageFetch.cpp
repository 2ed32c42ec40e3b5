#include "runtime/loader/ImageFetch.h"

#include "runtime/net/AddressRules.h"
#include "runtime/net/NetworkAccess.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadPool>

#include <mutex>

namespace rt {

namespace {

enum Problem { kOk = 0, kNoFile, kUnreadable, kNotAPicture };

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

// The same host only, over http or https, and never from https back to http.
bool redirectAllowed(const QUrl& from, const QUrl& to) {
    const QString scheme = to.scheme().toLower();
    if (scheme != "http" && scheme != "https") return false;
    if (from.scheme().toLower() == "https" && scheme == "http") return false;
    return !to.host().isEmpty() && to.host().compare(from.host(), Qt::CaseInsensitive) == 0;
}

NetError transportError(QNetworkReply::NetworkError code) {
    using E = QNetworkReply::NetworkError;
    using K = NetError::Kind;
    switch (code) {
    case E::ConnectionRefusedError: return {K::ConnectionRefused, 0};
    case E::HostNotFoundError: return {K::HostNotFound, 0};
    case E::TimeoutError: return {K::Timeout, 0};
    case E::RemoteHostClosedError: return {K::ConnectionClosed, 0};
    case E::SslHandshakeFailedError: return {K::Tls, 0};
    default: return {K::Network, 0};
    }
}

NetError refusalError(AddressRules::Refusal why) {
    switch (why) {
    case AddressRules::Refusal::Scheme: return {NetError::Kind::SchemeRefused, 0};
    case AddressRules::Refusal::OutsideRoot: return {NetError::Kind::OutsideRoot, 0};
    default: return {NetError::Kind::BadAddress, 0};
    }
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
        fetch->fail(refusalError(target.refusal));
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
    fail(Failure{error.isSecurity(), error.text(), static_cast<int>(error.kind), error.status});
}

void ImageFetch::fail(Failure failure) {
    // Failures found at once still arrive on a later turn, like every other report.
    QMetaObject::invokeMethod(
        this,
        [this, failure = std::move(failure)] {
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
        if (redirectAllowed(current_, to)) {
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
    const auto code = reply->error();
    QByteArray body = reply->readAll();
    stopReply();
    if (status != 0 && (status < 200 || status > 299)) {
        fail(NetError{NetError::Kind::HttpStatus, status});
        return;
    }
    if (code != QNetworkReply::NoError) {
        fail(transportError(code));
        return;
    }
    decode(std::move(body), false, {});
}

void ImageFetch::decode(QByteArray bytes, bool readFile, QString path) {
    std::shared_ptr<Relay> relay = relay_;
    QThreadPool::globalInstance()->start([relay, bytes = std::move(bytes), readFile, path]() mutable {
        int problem = kOk;
        if (readFile) {
            QFile file(path);
            if (!file.exists()) problem = kNoFile;
            else if (!file.open(QIODevice::ReadOnly)) problem = kUnreadable;
            else bytes = file.readAll();
        }
        QImage image;
        if (problem == kOk) {
            image = decodeImage(bytes);
            if (image.isNull()) problem = kNotAPicture;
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

void ImageFetch::onDecoded(QImage image, std::int64_t bytes, int problem) {
    if (cancelled_) return;
    // Copies: a report may cancel this fetch.
    auto failed = reports_.failed;
    switch (problem) {
    case kNoFile:
        if (failed) failed(Failure{false, NetError{NetError::Kind::FileNotFound, 0}.text(),
                                   static_cast<int>(NetError::Kind::FileNotFound), 0});
        return;
    case kUnreadable:
        if (failed) failed(Failure{false, NetError{NetError::Kind::FileUnreadable, 0}.text(),
                                   static_cast<int>(NetError::Kind::FileUnreadable), 0});
        return;
    case kNotAPicture:
        if (failed) failed(Failure{false, "I/O error: not a JPEG, PNG or GIF picture", 0, 0});
        return;
    default:
        break;
    }
    progress(bytes, bytes);
    if (cancelled_) return;
    if (auto done = reports_.done) done(std::move(image), bytes);
}

} // namespace rt
