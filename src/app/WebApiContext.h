#pragma once

#include "app/ApiSettings.h"
#include "app/ApiTransport.h"
#include "app/LoginSession.h"
#include "app/_Logger.h"

#include <functional>
#include <memory>
#include <string>

class _MessageManager;

// What the web API's requests, uploads and reply check share: the addresses,
// the login session and the services they report through. The services are
// read when needed, since a new log and new message texts come with every
// sign-in.
struct WebApiContext {
    ApiSettings settings;
    // The application's own folder: relative paths of files to upload lie in it.
    std::string appFolder;
    std::shared_ptr<LoginSession> session = std::make_shared<LoginSession>();
    // Owned by the platform object, which lives for the whole run; not held
    // here, since requests in flight hold the context.
    ApiTransport* transport = nullptr;
    // The current log; none before the first sign-in.
    std::function<std::shared_ptr<_Logger>()> logger;
    std::function<std::shared_ptr<_MessageManager>()> messageManager;
    // Shows a text on the on-screen prompt.
    std::function<void(const std::string&)> prompt;

    std::string address(const std::string& script) const { return settings.apiHost + script; }
    std::string sessionID() const { return session->sessionID().value_or(""); }
    std::shared_ptr<_Logger> currentLogger() const { return logger ? logger() : nullptr; }
    std::shared_ptr<_MessageManager> currentMessages() const { return messageManager ? messageManager() : nullptr; }
    // Logs when there is a log to write to.
    template <class... V> void log(V&&... values) const {
        if (auto logger = currentLogger()) logger->log(std::forward<V>(values)...);
    }
};
