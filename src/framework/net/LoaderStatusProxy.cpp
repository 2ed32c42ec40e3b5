/*
 * Registers for the completion and the two failure events of one load, and turns a failure into a
 * SEVERE report. create builds the proxy and mon registers it; the first of the three events leads
 * to unmon, which removes all three registrations, so one watch gives at most one report. The
 * registrations hold the proxy strongly while it refers back weakly, which keeps it alive during
 * the load without a reference cycle.
 */
#include "framework/net/LoaderStatusProxy.h"

#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "framework/logging/Level.h"
#include "framework/logging/Message.h"
#include "framework/net/SessionMask.h"
#include "runtime/loader/Loader.h"
#include "runtime/loader/LoaderInfo.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/NetLoader.h"

namespace {

constexpr const char* IO_TEXT = "LoaderStatusProxy IO error. File not found or access deined.";
constexpr const char* SECURITY_TEXT =
    "LoaderStatusProxy Security error. Content in the sandbox of local files tried to load content in the "
    "sandbox of network content, or the other way round.";

// The source whose events tell how a load went; none for what cannot be watched.
std::shared_ptr<rt::EventDispatcher> statusSource(const std::shared_ptr<rt::EventDispatcher>& loader) {
    if (auto display = std::dynamic_pointer_cast<rt::Loader>(loader)) return display->contentLoaderInfo();
    if (std::dynamic_pointer_cast<rt::LoaderInfo>(loader) || std::dynamic_pointer_cast<rt::NetLoader>(loader))
        return loader;
    // An expired loader arrives here too: as null it fails each cast above.
    return nullptr;
}

} // namespace

std::shared_ptr<LoaderStatusProxy> LoaderStatusProxy::create(std::optional<CodeLocation> location,
                                                             std::shared_ptr<rt::EventDispatcher> loader,
                                                             std::optional<std::string> url) {
    // Registering waits until make_shared has returned, because mon calls shared_from_this, which
    // does not work inside the constructor.
    auto proxy = std::make_shared<LoaderStatusProxy>(Token{}, std::move(location));
    if (loader) proxy->mon(std::move(loader), std::move(url));
    return proxy;
}

LoaderStatusProxy::LoaderStatusProxy(Token, std::optional<CodeLocation> location)
    : _codeLocation(std::move(location)) {}

LoaderStatusProxy::~LoaderStatusProxy() = default;

bool LoaderStatusProxy::mon(std::shared_ptr<rt::EventDispatcher> loader, std::optional<std::string> url) {
    // Once _watched is overwritten below, the registrations on the old source could no longer be
    // found and removed.
    if (_monitoring) unmon();
    if (!_codeLocation) {
        unmon();
        return false;
    }
    if (loader) _loader = loader;
    if (url) _url = std::move(url);
    auto watched = statusSource(_loader.lock());
    if (!watched) return false;

    // The closures hold the proxy: the load owns it until it ends.
    auto self = shared_from_this();
    // The pair of this and a name identifies a registration; unmon passes the same pairs to remove
    // them, so the two lists must stay in step.
    watched->addEventListener(rt::NetLoader::COMPLETE, {this, "complete"}, [self](rt::Event&) {
        self->handlerComplete();
    });
    watched->addEventListener(rt::ErrorEvent::IO_ERROR, {this, "ioError"}, [self](rt::Event&) {
        self->handlerFailed(false);
    });
    watched->addEventListener(rt::ErrorEvent::SECURITY_ERROR, {this, "securityError"}, [self](rt::Event&) {
        self->handlerFailed(true);
    });
    _watched = watched;
    _monitoring = true;
    return true;
}

void LoaderStatusProxy::unmon() {
    if (auto watched = _watched.lock()) {
        watched->removeEventListener(rt::NetLoader::COMPLETE, {this, "complete"});
        watched->removeEventListener(rt::ErrorEvent::IO_ERROR, {this, "ioError"});
        watched->removeEventListener(rt::ErrorEvent::SECURITY_ERROR, {this, "securityError"});
    }
    _watched.reset();
    _loader.reset();
    _url.reset();
    _monitoring = false;
}

void LoaderStatusProxy::handlerComplete() { unmon(); }

void LoaderStatusProxy::handlerFailed(bool security) {
    // Kept alive by the caller's closure while it runs.
    std::optional<std::string> resource;
    if (_url) resource = maskSessionID(*_url);
    // Built before unmon, which clears _url. The report goes out last, so the registrations are
    // already gone even if throwError raises an exception.
    Message report(security ? SECURITY_TEXT : IO_TEXT, Level::SEVERE, _codeLocation, resource);
    unmon();
    if (debug) debug->throwError(report);
}
