/*
 * Shares one network manager and one count of running loads among the loaders. Each begin must be
 * paired with one end; the end that brings the count to zero runs the idle callbacks before it
 * returns.
 */
#include "runtime/net/NetworkAccess.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>

#include <map>

namespace rt {

namespace {

struct Registry {
    int inFlight = 0;
    std::map<NetworkAccess::IdleId, std::function<void()>> idle;
    NetworkAccess::IdleId nextId = 1;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

QNetworkAccessManager& NetworkAccess::manager() {
    // The application owns the manager and deletes it; the QPointer then reads null instead of
    // dangling, and a later call makes a new one.
    static QPointer<QNetworkAccessManager> shared;
    if (!shared) {
        shared = new QNetworkAccessManager(QCoreApplication::instance());
        // Redirects are checked one by one by each loader.
        shared->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    return *shared;
}

QNetworkRequest NetworkAccess::request(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray::fromStdString(userAgent()));
    return request;
}

std::string NetworkAccess::userAgent() { return std::string("VelmoraReader/") + READER_VERSION; }

int NetworkAccess::inFlight() { return registry().inFlight; }

NetworkAccess::IdleId NetworkAccess::addIdleCallback(std::function<void()> callback) {
    const IdleId id = registry().nextId++;
    registry().idle.emplace(id, std::move(callback));
    return id;
}

void NetworkAccess::removeIdleCallback(IdleId id) { registry().idle.erase(id); }

void NetworkAccess::begin() { ++registry().inFlight; }

void NetworkAccess::end() {
    // An end without its begin must not push the count below zero or announce idleness again.
    if (registry().inFlight <= 0) return;
    if (--registry().inFlight > 0) return;
    // A copy: a callback may add or remove callbacks.
    const auto callbacks = registry().idle;
    // The id is looked up again because an earlier callback may have removed this one; callbacks
    // added during the round wait for the next.
    for (const auto& [id, callback] : callbacks)
        if (registry().idle.count(id) && callback) callback();
}

} // namespace rt
