#include "runtime/net/NetLoader.h"

#include "runtime/core/Scheduler.h"
#include "runtime/net/AddressRules.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/HTTPStatusEvent.h"
#include "runtime/net/NetworkAccess.h"
#include "runtime/net/ProgressEvent.h"
#include "runtime/net/RedirectPolicy.h"
#include "runtime/net/ReplyError.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace rt {

namespace {

// What Qt holds of a reply before it waits for us to read: the reply is read
// as it comes, so an endless one never floods the event thread.
constexpr qint64 READ_BUFFER = 1024 * 1024;

int statusOf(const QNetworkReply* reply) {
    return reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

bool failedStatus(int status) { return status != 0 && (status < 200 || status > 299); }

// A local file comes through the same client, without a status.
NetError localError(QNetworkReply::NetworkError code) {
    if (code == QNetworkReply::NoError) return {};
    return {code == QNetworkReply::ContentNotFoundError ? NetError::Kind::FileNotFound : NetError::Kind::FileUnreadable,
            0};
}

} // namespace

// One load in flight. Every connection, queued call and timeout goes to
// `context` or checks `token`, so taking a transfer down silences it at once.
struct NetLoader::Transfer {
    Transfer() { NetworkAccess::begin(); }
    ~Transfer() {
        silence();
        context->deleteLater();
        NetworkAccess::end();
    }
    void silence() {
        token.reset();
        if (watchdog) Scheduler::instance().clearTimeout(watchdog);
        watchdog = 0;
        if (!reply) return;
        QObject::disconnect(reply, nullptr, context, nullptr);
        if (reply->isRunning()) reply->abort();
        reply->deleteLater();
        reply = nullptr;
    }
    std::weak_ptr<int> guard() const { return token; }
    void touch() { lastActivity = Scheduler::instance().now(); }

    QObject* context = new QObject;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    QPointer<QNetworkReply> reply;
    QUrl current;
    bool local = false;
    bool uploading = false;
    // A refusal decided on the way (redirect, TLS), which wins over the
    // transport error that the abort brings.
    NetError refusal;
    TransferLimits limits;
    // The reply read so far; a failed status's body is counted, not kept.
    std::string body;
    std::int64_t received = 0;
    std::int64_t lastActivity = 0;
    Scheduler::TimeoutId watchdog = 0;
};

NetLoader::NetLoader(DataFormat format) : format_(format) {}

NetLoader::~NetLoader() { *alive_ = false; }

int NetLoader::inFlight() { return NetworkAccess::inFlight(); }

void NetLoader::load(const Request& request) {
    close();
    data_.clear();
    bytesLoaded_ = bytesTotal_ = 0;
    status_ = 0;
    error_ = {};

    const TransferLimits limits = TransferLimits::of(request);
    const AddressRules::Target target = AddressRules::resolve(request.url);
    switch (target.kind) {
        case AddressRules::Kind::Web: startWeb(request, request.effectiveUrl(), limits); break;
        case AddressRules::Kind::LocalFile: startLocal(target.value, limits); break;
        case AddressRules::Kind::Refused: refuseLater(AddressRules::refusalError(target.refusal)); break;
    }
}

void NetLoader::close() {
    // Also ends an announcement under way: a listener may close at "httpStatus".
    ++generation_;
    // Destroyed on return, after which nothing of it reaches us.
    auto done = std::move(transfer_);
}

void NetLoader::startWeb(const Request& request, const std::string& address, const TransferLimits& limits) {
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(address));
    if (!url.isValid()) {
        refuseLater({NetError::Kind::BadAddress, 0});
        return;
    }
    transfer_ = std::make_unique<Transfer>();
    Transfer& t = *transfer_;
    t.current = url;

    QNetworkRequest q = NetworkAccess::request(url);
    if (request.method == Request::Method::Post)
        q.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray::fromStdString(request.effectiveContentType()));
    for (const auto& [name, value] : request.headers)
        q.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));

    auto& manager = NetworkAccess::manager();
    if (request.method == Request::Method::Post) {
        t.uploading = true;
        t.reply = manager.post(q, QByteArray::fromStdString(request.effectiveBody()));
    } else {
        t.reply = manager.get(q);
    }

    QNetworkReply* reply = t.reply;
    const auto guard = t.guard();
    QObject::connect(reply, &QNetworkReply::redirected, t.context, [this, guard, reply](const QUrl& to) {
        if (guard.expired()) return;
        if (RedirectPolicy::allows(transfer_->current, to)) {
            transfer_->current = to;
            transfer_->touch();
            // Whatever the redirect's own reply carried is not the reply.
            transfer_->body.clear();
            transfer_->received = 0;
            emit reply->redirectAllowed();
            return;
        }
        transfer_->refusal = {NetError::Kind::RedirectRefused, 0};
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::sslErrors, t.context, [this, guard](const QList<QSslError>&) {
        if (!guard.expired()) transfer_->refusal = {NetError::Kind::Tls, 0};
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, t.context, [this, guard](qint64 sent, qint64 total) {
        if (guard.expired()) return;
        transfer_->touch();
        if (!transfer_->uploading || total <= 0) return;
        announce(std::make_shared<ProgressEvent>(ProgressEvent::UPLOAD_PROGRESS, sent, total), generation_);
    });
    watch(limits);
}

void NetLoader::startLocal(const std::string& path, const TransferLimits& limits) {
    transfer_ = std::make_unique<Transfer>();
    Transfer& t = *transfer_;
    t.local = true;
    // Read only, whatever the request's method; the reply comes on a later turn.
    t.reply = NetworkAccess::manager().get(QNetworkRequest(QUrl::fromLocalFile(QString::fromStdString(path))));
    watch(limits);
}

void NetLoader::watch(const TransferLimits& limits) {
    Transfer& t = *transfer_;
    t.limits = limits;
    t.reply->setReadBufferSize(READ_BUFFER);
    QNetworkReply* reply = t.reply;
    const auto guard = t.guard();
    QObject::connect(reply, &QNetworkReply::metaDataChanged, t.context, [this, guard, reply] {
        if (guard.expired()) return;
        transfer_->touch();
        // A reply that says it is too large is not waited for.
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > transfer_->limits.sizeLimit) stop({NetError::Kind::TooLarge, 0});
    });
    QObject::connect(reply, &QNetworkReply::readyRead, t.context, [this, guard] {
        if (!guard.expired()) readAvailable();
    });
    QObject::connect(
        reply, &QNetworkReply::downloadProgress, t.context, [this, guard, reply](qint64 got, qint64 total) {
            if (guard.expired()) return;
            transfer_->touch();
            // The body of a failed status is dropped, so is its progress.
            if (!transfer_->local && failedStatus(statusOf(reply))) return;
            bytesLoaded_ = got;
            bytesTotal_ = total < 0 ? 0 : total;
            announce(std::make_shared<ProgressEvent>(ProgressEvent::PROGRESS, bytesLoaded_, bytesTotal_), generation_);
        });
    QObject::connect(reply, &QNetworkReply::finished, t.context, [this, guard] {
        if (!guard.expired()) finished();
    });
    t.touch();
    armWatchdog(limits.timeLimitMs);
}

void NetLoader::armWatchdog(std::int64_t delayMs) {
    const auto guard = transfer_->guard();
    transfer_->watchdog = Scheduler::instance().setTimeout(delayMs, [this, guard] {
        if (guard.expired()) return;
        transfer_->watchdog = 0;
        // Each byte moved puts the limit off; the timeout is set again for
        // what is left instead of at every byte.
        const std::int64_t idle = Scheduler::instance().now() - transfer_->lastActivity;
        const std::int64_t limit = transfer_->limits.timeLimitMs;
        if (idle < limit)
            armWatchdog(limit - idle);
        else
            stop({NetError::Kind::Timeout, 0});
    });
}

bool NetLoader::readAvailable() {
    Transfer& t = *transfer_;
    QNetworkReply* reply = t.reply;
    const bool keep = t.local || !failedStatus(statusOf(reply));
    while (reply->bytesAvailable() > 0) {
        // One byte past the limit is enough to know.
        const qint64 room = std::max<qint64>(0, t.limits.sizeLimit - t.received) + 1;
        const QByteArray chunk = reply->read(std::min(reply->bytesAvailable(), room));
        if (chunk.isEmpty()) break;
        t.touch();
        t.received += chunk.size();
        if (t.received > t.limits.sizeLimit) {
            stop({NetError::Kind::TooLarge, 0});
            return false;
        }
        if (!keep) continue;
        t.body.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
        // Qt's progress notices come at most a few times a second; the count does not wait for them.
        bytesLoaded_ = static_cast<std::int64_t>(t.body.size());
    }
    return true;
}

void NetLoader::stop(NetError error) {
    auto done = std::move(transfer_);
    const int status = done->local ? 0 : statusOf(done->reply);
    done->silence();
    const auto gen = generation_;
    status_ = status;
    if (status > 0 && !announce(std::make_shared<HTTPStatusEvent>(status), gen)) return;
    fail(error, gen);
}

void NetLoader::refuseLater(NetError error) {
    transfer_ = std::make_unique<Transfer>();
    const auto guard = transfer_->guard();
    QMetaObject::invokeMethod(
        transfer_->context,
        [this, guard, error] {
            if (guard.expired()) return;
            auto done = std::move(transfer_);
            const auto gen = generation_;
            fail(error, gen);
        },
        Qt::QueuedConnection);
}

void NetLoader::finished() {
    // What came with the end is read too, under the same limit.
    if (!readAvailable()) return;
    auto done = std::move(transfer_);
    done->token.reset();
    QNetworkReply* reply = done->reply;
    const int status = done->local ? 0 : statusOf(reply);
    NetError error = done->refusal;
    if (error.kind == NetError::Kind::None)
        error = done->local ? localError(reply->error()) : replyError(reply->error(), status);
    std::string body = error.kind == NetError::Kind::None ? std::move(done->body) : std::string();

    const auto gen = generation_;
    status_ = status;
    if (status > 0 && !announce(std::make_shared<HTTPStatusEvent>(status), gen)) return;
    if (error.kind != NetError::Kind::None) {
        fail(error, gen);
        return;
    }
    if (format_ == DataFormat::Text && body.starts_with("\xEF\xBB\xBF")) body.erase(0, 3);
    data_ = std::move(body);
    bytesLoaded_ = bytesTotal_ = static_cast<std::int64_t>(data_.size());
    announce(std::make_shared<Event>(COMPLETE), gen);
    // `done` goes last, so the count of loads in flight drops after the
    // completion was heard.
}

void NetLoader::fail(NetError error, std::uint64_t generation) {
    error_ = error;
    const char* type = error.isSecurity() ? ErrorEvent::SECURITY_ERROR : ErrorEvent::IO_ERROR;
    announce(std::make_shared<ErrorEvent>(type, error.text(), static_cast<int>(error.kind), error.status), generation);
}

bool NetLoader::announce(const std::shared_ptr<Event>& event, std::uint64_t generation) {
    const auto alive = alive_;
    {
        const auto self = weak_from_this().lock();
        if (!*alive || generation != generation_) return false;
        dispatchEvent(event);
    }
    // A listener that let go of the last owner destroyed the loader just now.
    return *alive && generation == generation_;
}

} // namespace rt
