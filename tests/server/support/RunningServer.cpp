/*
 * Runs a content server on its own thread for the lifetime of the object and hands out clients
 * aimed at its port. Binding happens before the thread starts, so the port is known once
 * construction ends.
 */
#include "RunningServer.h"

#include "TestSite.h"

#include <stdexcept>

RunningServer::RunningServer(const TestSite& site, std::size_t uploadLimit)
    : RunningServer(site, [uploadLimit](ServerSettings& settings) { settings.uploadLimit = uploadLimit; })
{
}

RunningServer::RunningServer(const TestSite& site, const std::function<void(ServerSettings&)>& configure)
    : _log(_logText)
{
    ServerSettings settings;
    settings.site = site.site();
    settings.data = site.data();
    // Port 0 lets the system pick a free one; configure runs afterwards and can override any of
    // these settings.
    settings.port = 0;
    configure(settings);
    _server = std::make_unique<ContentServer>(settings, _log);
    _port = _server->bind();
    if (_port <= 0)
        throw std::runtime_error("cannot bind a loopback port");
    _thread = std::thread([this] { _server->run(); });
}

RunningServer::~RunningServer()
{
    // run() has to be told to end first, or the join would wait on it.
    _server->stop();
    _thread.join();
}

std::unique_ptr<httplib::Client> RunningServer::client() const
{
    auto client = std::make_unique<httplib::Client>("127.0.0.1", _port);
    client->set_url_encode(false);
    client->set_read_timeout(30, 0);
    return client;
}

std::string RunningServer::logText() const
{
    // The log writes under its own lock; tests read it once the requests are done.
    return _logText.str();
}
