#include "runtime/net/NetLoader.h"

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

namespace rt {

// One load in flight. Every connection and queued call goes to `context`
// and checks `token`, so taking a transfer down silences it at once.
struct NetLoader::Transfer {
    Transfer() { NetworkAccess::begin(); }
    ~Transfer() {
        silence();
        context->deleteLater();
        NetworkAccess::end();
    }
    void silence() {
        token.reset();
        if (!reply) return;
        QObject::disconnect(reply, nullptr, context, nullptr);
        if (reply->isRunning()) reply->abort();
        reply->deleteLater();
        reply = nullptr;
    }
    std::weak_ptr<int> guard() const { return token; }

    QObject* context = new QObject;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    QPointer<QNetworkReply> reply;
    QUrl current;
    bool local = false;
    bool uploading = false;
    // A refusal decided on the way (redirect, TLS), which wins over the
    // transport error that the abort brings.
    NetError refusal;
};

namespace {

// A local file comes through the same client, without a status.
NetError localError(QNetworkReply::NetworkError code) {
    if (code == QNetworkReply::NoError) return {};
    return {code == QNetworkReply::ContentNotFoundError ? NetError::Kind::FileNotFound : NetError::Kind::FileUnreadable,
            0};
}

} // namespace

NetLoader::NetLoader(DataFormat format) : format_(format) {}

NetLoader::~NetLoader() { *alive_ = false; }

int NetLoader::inFlight() { return NetworkAccess::inFlight(); }

void NetLoader::load(const Request& request) {
    close();
    data_.clear();
    bytesLoaded_ = bytesTotal_ = 0;
    status_ = 0;
    error_ = {};

    const AddressRules::Target target = AddressRules::resolve(request.url);
    switch (target.kind) {
        case AddressRules::Kind::Web: startWeb(request, request.effectiveUrl()); break;
        case AddressRules::Kind::LocalFile: startLocal(target.value); break;
        case AddressRules::Kind::Refused: refuseLater(AddressRules::refusalError(target.refusal)); break;
    }
}

void NetLoader::close() {
    // Also ends an announcement under way: a listener may close at "httpStatus".
    ++generation_;
    // Destroyed on return, after which nothing of it reaches us.
    auto done = std::move(transfer_);
}

void NetLoader::startWeb(const Request& request, const std::string& address) {
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(address));
    if (!url.isValid()) {
        refuseLater({NetError::Kind::BadAddress, 0});
        return;
    }
    transfer_ = std::make_unique<Transfer>();
    Transfer& t = *transfer_;
    t.current = url;

    QNetworkRequest q(url);
    q.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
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
            emit reply->redirectAllowed();
            return;
        }
        transfer_->refusal = {NetError::Kind::RedirectRefused, 0};
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::sslErrors, t.context, [this, guard](const QList<QSslError>&) {
        if (!guard.expired()) transfer_->refusal = {NetError::Kind::Tls, 0};
    });
    QObject::connect(
        reply, &QNetworkReply::downloadProgress, t.context, [this, guard, reply](qint64 got, qint64 total) {
            if (guard.expired()) return;
            // The body of a failed status is dropped, so is its progress.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status != 0 && (status < 200 || status > 299)) return;
            bytesLoaded_ = got;
            bytesTotal_ = total < 0 ? 0 : total;
            announce(std::make_shared<ProgressEvent>(ProgressEvent::PROGRESS, bytesLoaded_, bytesTotal_), generation_);
        });
    QObject::connect(reply, &QNetworkReply::uploadProgress, t.context, [this, guard](qint64 sent, qint64 total) {
        if (guard.expired() || !transfer_->uploading || total <= 0) return;
        announce(std::make_shared<ProgressEvent>(ProgressEvent::UPLOAD_PROGRESS, sent, total), generation_);
    });
    QObject::connect(reply, &QNetworkReply::finished, t.context, [this, guard] {
        if (!guard.expired()) finished();
    });
}

void NetLoader::startLocal(const std::string& path) {
    transfer_ = std::make_unique<Transfer>();
    Transfer& t = *transfer_;
    t.local = true;
    // Read only, whatever the request's method; the reply comes on a later turn.
    t.reply = NetworkAccess::manager().get(QNetworkRequest(QUrl::fromLocalFile(QString::fromStdString(path))));
    QNetworkReply* reply = t.reply;
    const auto guard = t.guard();
    QObject::connect(reply, &QNetworkReply::downloadProgress, t.context, [this, guard](qint64 got, qint64 total) {
        if (guard.expired()) return;
        bytesLoaded_ = got;
        bytesTotal_ = total < 0 ? 0 : total;
        announce(std::make_shared<ProgressEvent>(ProgressEvent::PROGRESS, bytesLoaded_, bytesTotal_), generation_);
    });
    QObject::connect(reply, &QNetworkReply::finished, t.context, [this, guard] {
        if (!guard.expired()) finished();
    });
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
    auto done = std::move(transfer_);
    done->token.reset();
    QNetworkReply* reply = done->reply;
    const int status = done->local ? 0 : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    NetError error = done->refusal;
    if (error.kind == NetError::Kind::None)
        error = done->local ? localError(reply->error()) : replyError(reply->error(), status);
    std::string body = error.kind == NetError::Kind::None ? reply->readAll().toStdString() : std::string();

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
