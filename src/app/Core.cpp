/*
 * Runs start-up as a chain of loads driven by INIT events: messages and config side by side, then
 * publish settings, then language and themes side by side, then extensions, bookshelf and profile.
 * Each step is watched before its load starts, and the first event that decides it removes the
 * watch. Handlers check live() so that an ended session stops the chain instead of advancing it.
 * The chain ends when the preloader completes, which starts the reader and the flow, or through
 * fatal() or loadFailed(), which report the failing step.
 */
#include "app/Core.h"

#include "app/ConfigType.h"
#include "app/EBook.h"
#include "app/_Bookshelf.h"
#include "app/_Config.h"
#include "app/_Debug.h"
#include "app/_LanguageManager.h"
#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "app/_ProfileManager.h"
#include "app/_PublishVariables.h"
#include "app/_StandardFlow.h"
#include "framework/events/ProgresserEvent.h"
#include "framework/events/XMLErrorEvent.h"
#include "framework/logging/Level.h"
#include "framework/logging/Message.h"
#include "framework/net/Progresser.h"
#include "framework/net/SessionMask.h"
#include "framework/net/XMLLoader.h"
#include "framework/platform/ILocal.h"
#include "net/UPreloader.h"
#include "runtime/display/Stage.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/NetLoader.h"
#include "theme/StyleErrorEvent.h"
#include "theme/ThemeManager.h"

namespace {

// One value for the whole process, shared by every Core.
std::int64_t configuredTimeLimit = Core::DEFAULT_TIME_LIMIT_MS;

// These addresses end up in error reports, so the session ID is masked before they are stored.
std::optional<std::string> masked(const rt::Request& request) { return maskSessionID(request.effectiveUrl()); }

// Around the loader's own completion handler: one listener before it, one
// after it.
constexpr int BEFORE_LOADER = 1;
constexpr int AFTER_LOADER = -1;

} // namespace

std::int64_t Core::timeLimit() { return configuredTimeLimit; }

// Takes effect for timers armed from now on; one already running keeps its old limit.
void Core::setTimeLimit(std::int64_t ms) { configuredTimeLimit = ms; }

Core::Core(Services services) : _services(std::move(services)) {}

// After stop() there is nothing left to do here. For a Core released without it, this removes the
// listeners, whose keys hold this object's address, and the pending timers.
Core::~Core() {
    for (auto& [step, watch] : _watches) {
        if (watch.service) watch.service->removeListenersOf(this);
        if (watch.loader) watch.loader->removeListenersOf(this);
        if (watch.progress) watch.progress->removeListenersOf(this);
        if (watch.timer) rt::Scheduler::instance().clearTimeout(watch.timer);
    }
    if (_services.preloader) _services.preloader->removeListenersOf(this);
}

const char* Core::loaderName(Step step) {
    switch (step) {
    case Step::Messages: return "MessageManager";
    case Step::Config: return "Config";
    case Step::Publish: return "PublishVariables";
    case Step::Language: return "LanguageManager";
    case Step::Themes: return "ThemeManager";
    case Step::Extension: return "ExtensionManager";
    case Step::Bookshelf: return "Bookshelf";
    case Step::Profile: return "ProfileManager";
    }
    return "";
}

// Without a session service only stop() ends the chain. With one, the stamp taken in init() must
// still be the current one.
bool Core::live() const { return !_stopped && (!_services.session || _services.session->isCurrent(_stamp)); }

void Core::log(const char* line) const {
    if (_services.logger) _services.logger->log(line);
}

// --- Start and end ---

void Core::init(const std::shared_ptr<rt::Stage>& stage) {
    // Needs an owning shared_ptr, so this cannot run in the constructor.
    _self = shared_from_this();
    _stage = stage;
    // Taken before any load starts, so that every later answer is measured against the session the
    // chain began in.
    if (_services.session) _stamp = _services.session->stamp();
    _progresser = std::make_shared<Progresser>(XMLS_STEPS);
    if (_services.preloader) {
        // The progresser and the COMPLETE listener are in place before the first load, so no
        // progress is missed.
        _services.preloader->addByProgresser("xmls", _progresser);
        std::weak_ptr<Core> weak = _self;
        _services.preloader->addEventListener(UPreloader::COMPLETE, rt::ListenerId{this, "preloadComplete"},
                                              [weak](rt::Event& e) {
                                                  if (auto self = weak.lock()) self->handlerPreloadComplete(e);
                                              });
    }
    // Side by side; nothing waits for the message texts.
    start(Step::Messages);
    start(Step::Config);
}

void Core::stop() {
    if (_stopped) return;
    // Must be set in addition to clearing the services: with the session pointer gone, live()
    // would otherwise return true.
    _stopped = true;
    while (!_watches.empty()) unwatch(_watches.begin()->first);
    if (_services.preloader) _services.preloader->removeListenersOf(this);
    // The handler that stopped the chain holds it until it returns.
    _services = Services{};
    _self.reset();
}

void Core::handlerPreloadComplete(rt::Event&) {
    // Keeps the object alive through stop(), which lets go of `_self`; the other handlers that can
    // stop the chain do the same.
    auto keep = shared_from_this();
    if (!live()) return stop();
    _services.preloader->removeListenersOf(this);
    // Copied first because stop() empties `_services`.
    auto reader = _services.reader;
    auto flow = _services.flow;
    auto stage = _stage.lock();
    // Start-up is over: nothing of the chain stays.
    stop();
    // The reader is initialised before the flow runs. The stage is held weakly, so the pointer
    // passed here can be null.
    if (reader) reader->init(stage);
    if (flow) flow->run();
}

// --- Watching one step ---

template <class F>
void Core::on(rt::EventDispatcher& target, const std::string& type, Step step, F handler, int priority) {
    // A weak pointer, so that a service that outlives the chain does not keep this object alive
    // through its listeners.
    std::weak_ptr<Core> weak = _self;
    target.addEventListener(
        type, rt::ListenerId{this, type + "/" + std::to_string(static_cast<int>(step))},
        [weak, handler](rt::Event& e) {
            if (auto self = weak.lock()) handler(*self, e);
        },
        rt::ListenOptions{false, priority});
}

// Connects a step's events to the handlers and must run before the load starts. Null members are
// skipped: the profile step, for one, has no loader and no progress source.
void Core::watch(Step step, Watch w, bool timed) {
    if (w.service) {
        on(*w.service, XMLLoader::INIT, step, [step](Core& core, rt::Event&) { core.handlerInit(step); });
        on(*w.service, XMLErrorEvent::XML_PARSING_ERROR, step,
           [step](Core& core, rt::Event&) { core.handlerParseError(step); });
    }
    if (w.loader) {
        // Runs ahead of the loader's own handling to note whether the session was still current;
        // handlerCompleted reads that note afterwards.
        on(*w.loader, rt::NetLoader::COMPLETE, step, [step](Core& core, rt::Event&) { core.handlerArrived(step); },
           BEFORE_LOADER);
        // A second key: the same type on the same loader.
        std::weak_ptr<Core> weak = _self;
        w.loader->addEventListener(
            rt::NetLoader::COMPLETE, rt::ListenerId{this, "completed/" + std::to_string(static_cast<int>(step))},
            [weak, step](rt::Event&) {
                if (auto self = weak.lock()) self->handlerCompleted(step);
            },
            rt::ListenOptions{false, AFTER_LOADER});
        // After the loader's own report of the failure, so that the step's
        // text is the one left on screen.
        for (const char* type : {rt::ErrorEvent::IO_ERROR, rt::ErrorEvent::SECURITY_ERROR})
            on(*w.loader, type, step, [step](Core& core, rt::Event&) { core.handlerTransferError(step); },
               AFTER_LOADER);
    }
    if (w.progress)
        on(*w.progress, ProgresserEvent::PROGRESS, step, [step](Core& core, rt::Event&) { core.handlerProgress(step); });
    // A timer id of 0 means that none is running, which is how unwatch() and handlerProgress()
    // recognise an untimed step.
    if (timed) w.timer = armTimer(step);
    _watches[step] = std::move(w);
}

rt::Scheduler::TimeoutId Core::armTimer(Step step) {
    std::weak_ptr<Core> weak = _self;
    return rt::Scheduler::instance().setTimeout(timeLimit(), [weak, step] {
        if (auto self = weak.lock()) self->handlerTimeout(step);
    });
}

// Both listeners go as soon as the step is decided, whichever event came.
void Core::unwatch(Step step) {
    auto it = _watches.find(step);
    if (it == _watches.end()) return;
    // The entry leaves the map before anything else happens, so a handler that looks the step up
    // from here on finds it decided.
    Watch w = std::move(it->second);
    _watches.erase(it);
    // Removes all of this object's listeners on the service, including those added outside
    // watch(), such as the STYLE_ERROR one on the themes.
    if (w.service) w.service->removeListenersOf(this);
    if (w.loader) w.loader->removeListenersOf(this);
    if (w.progress) w.progress->removeListenersOf(this);
    if (w.timer) rt::Scheduler::instance().clearTimeout(w.timer);
}

// --- The steps ---

// Each line goes out before its load starts: the profile announces its init
// inside `init`, and no load announces anything before it returns.
void Core::start(Step step) {
    switch (step) {
    case Step::Messages: return startMessages();
    case Step::Config: return startConfig();
    case Step::Publish: return startPublish();
    case Step::Language: return startLanguage();
    case Step::Themes: return startThemes();
    case Step::Extension: return startExtension();
    case Step::Bookshelf: return startBookshelf();
    case Step::Profile: return startProfile();
    }
}

void Core::startMessages() {
    auto& messages = _services.messageManager;
    ApiRequest request;
    request.url = _services.local->validatePath(MESSAGES_PATH);
    // The members in order: who announces the init, who transfers, whether a document has arrived,
    // and the address for a failure report.
    watch(Step::Messages, {messages, messages, [messages] { return messages->hasContent(); }, masked(request)},
          false);
    log("initializing message manager...");
    messages->load(request);
}

void Core::startConfig() {
    auto& config = _services.config;
    // The config picks its own address, so there is none to report here.
    watch(Step::Config, {config, config, [config] { return !config->xml().isNull(); }, std::nullopt}, false);
    log("initializing config...");
    config->load();
}

void Core::startPublish() {
    auto& settings = _services.publishVariables;
    const ApiRequest request = _services.local->getConfigRequest(ConfigType::PUBLISH);
    watch(Step::Publish, {settings, settings, [settings] { return !settings->xml().isNull(); }, masked(request)},
          true);
    log("initializing variables...");
    settings->loadDefinition(request);
}

void Core::startLanguage() {
    auto& texts = _services.languageManager;
    const ApiRequest request = _services.local->getConfigRequest(ConfigType::LANGUAGE);
    watch(Step::Language, {texts, texts, [texts] { return texts->inited(); }, masked(request)}, true);
    log("initializing language manager...");
    texts->load(request);
}

void Core::startThemes() {
    auto& themes = _services.themeManager;
    const ApiRequest request = _services.local->getConfigRequest(ConfigType::THEMES);
    Watch w{themes, themes, [themes] { return !themes->xml().isNull(); }, masked(request)};
    // The definition's arrival does not finish this step, because the default style document is
    // loaded after it. The mark keeps handlerCompleted from taking the missing init for a failure,
    // and the timer goes on to cover the style load.
    w.initLater = true;
    watch(Step::Themes, std::move(w), true);
    // Added after watch() but removed with the rest, since it sits on the same object.
    on(*themes, StyleErrorEvent::STYLE_ERROR, Step::Themes, [](Core& core, rt::Event& e) {
        if (auto* error = e.as<StyleErrorEvent>()) core.handlerStyleError(error->address);
    });
    log("initializing theme manager...");
    themes->loadDefinition(request);
}

void Core::startExtension() {
    // Whichever of the interface texts and the themes comes second asks, once.
    if (_extensionRequested) return;
    _extensionRequested = true;
    auto& extensions = _services.extensionManager;
    const ApiRequest request = _services.local->getConfigRequest(ConfigType::EXTENSION);
    watch(Step::Extension,
          {extensions, extensions, [extensions] { return !extensions->xml().isNull(); }, masked(request)}, true);
    log("initializing extension manager...");
    // A transfer of an earlier session still in flight is closed by this.
    extensions->load(request);
}

void Core::startBookshelf() {
    auto& shelf = _services.bookshelf;
    const ApiRequest request = _services.local->getConfigRequest(ConfigType::BOOKSHELF);
    // Here the transfer belongs to a separate loader object, while init and progress come from the
    // shelf itself.
    Watch w{shelf, shelf->loader(), [shelf] { return shelf->hasDefinition(); }, masked(request)};
    w.initLater = true;
    w.progress = shelf;
    watch(Step::Bookshelf, std::move(w), true);
    log("loading bookshelf...");
    // The filter comes from the publish settings, so this step relies on the publish step having
    // finished.
    shelf->load(request, _services.publishVariables->filterBooks());
}

void Core::startProfile() {
    auto& profile = _services.profileManager;
    // Its own loads are bounded: a late book document counts as an empty one.
    watch(Step::Profile, {profile, nullptr, nullptr, std::nullopt}, false);
    log("initializing profile manager...");
    profile->init();
}

// --- What the steps announce ---

void Core::handlerInit(Step step) {
    auto keep = shared_from_this();
    if (!live()) return stop();
    // Done before the next step starts: it cancels the timer and keeps the completion listener,
    // which runs after the loader's own, from judging a step that has succeeded.
    unwatch(step);
    // The bookshelf step is not counted here; each other step adds one, including an extension
    // list that failed to parse.
    if (step != Step::Bookshelf) _progresser->updateProgress(1);
    switch (step) {
    case Step::Messages: log("message manager inited."); break;
    case Step::Config:
        log("config inited.");
        start(Step::Publish);
        break;
    case Step::Publish:
        log("variables inited.");
        // The variables are applied before the language and theme requests are built.
        _services.publishVariables->applyVariables(_services.local->getInitStatus());
        start(Step::Language);
        start(Step::Themes);
        break;
    case Step::Language:
        log("language manager inited.");
        // Suppose the themes are counted before their init arrives: this branch then requests the
        // extensions, and the later themes init asks again, which `_extensionRequested` turns into
        // nothing.
        if (_services.themeManager->themesCount() > 0) start(Step::Extension);
        break;
    case Step::Themes:
        log("theme manager inited.");
        if (_services.languageManager->inited()) start(Step::Extension);
        break;
    case Step::Extension:
        log("extension manager inited.");
        start(Step::Bookshelf);
        break;
    case Step::Bookshelf:
        log("bookshelf loaded.");
        start(Step::Profile);
        break;
    // No step follows; the preloader's COMPLETE event takes over from here.
    case Step::Profile: log("profile manager inited."); break;
    }
}

void Core::handlerParseError(Step step) {
    auto keep = shared_from_this();
    if (!live()) return stop();
    // A malformed extension list counts as an empty one; its loader has
    // shown the failure.
    if (step == Step::Extension) return handlerInit(step);
    fatal(step);
}

void Core::handlerArrived(Step step) {
    auto it = _watches.find(step);
    // The answer has to be taken now, because the session may have changed by the time the loader
    // has handled the reply.
    if (it != _watches.end()) it->second.arrivedInSession = live();
}

// After the loader has handled the reply: a step still undecided got no
// document (the reply check refused it) or its document failed the
// structure check, unless its init comes later anyway.
void Core::handlerCompleted(Step step) {
    auto keep = shared_from_this();
    auto it = _watches.find(step);
    // The usual case after success: the init came during the loader's handling and has already
    // removed the watch.
    if (it == _watches.end()) return;
    // A reply of a session that had already ended.
    if (!it->second.arrivedInSession) return stop();
    // Themes and bookshelf may have their document and still owe the init, so they go on waiting.
    // Without a document no init can be expected, and the step fails below.
    if (it->second.initLater && it->second.hasDocument()) return;
    if (isLocal(step)) return fatal(step);
    loadFailed(step, it->second.address);
}

void Core::handlerTransferError(Step step) {
    auto keep = shared_from_this();
    if (!live()) return stop();
    // A local step ends through fatal(), which leaves the session alone; any other goes through
    // loadFailed(), which also terminates it.
    if (isLocal(step)) return fatal(step);
    auto it = _watches.find(step);
    loadFailed(step, it == _watches.end() ? std::nullopt : it->second.address);
}

void Core::handlerTimeout(Step step) {
    auto keep = shared_from_this();
    auto it = _watches.find(step);
    if (it == _watches.end()) return;
    // This timer has fired, so its id must not be cleared again or taken for a running one.
    it->second.timer = 0;
    if (!live()) return stop();
    // A copy, since stop() erases the entry before the report is made.
    std::optional<std::string> address = it->second.address;
    // With the definition in, it is the style document that did not come.
    if (step == Step::Themes && !_services.themeManager->xml().isNull())
        address = masked(_services.local->getStyleRequest(_services.themeManager->xml().root().attribute("default")));
    // Ends the transfer that is still running before the failure is reported.
    if (it->second.loader) it->second.loader->close();
    loadFailed(step, address);
}

// Still progressing: the step is not stalled, however long it takes in all.
void Core::handlerProgress(Step step) {
    auto keep = shared_from_this();
    if (!live()) return stop();
    auto it = _watches.find(step);
    if (it == _watches.end() || !it->second.timer) return;
    // The full limit starts again from this moment. With a limit of 30000 ms and progress at 20000
    // ms, the deadline moves from 30000 to 50000 ms after the start.
    rt::Scheduler::instance().clearTimeout(it->second.timer);
    it->second.timer = armTimer(step);
}

void Core::handlerStyleError(const std::optional<std::string>& address) {
    auto keep = shared_from_this();
    if (!live()) return stop();
    loadFailed(Step::Themes, address);
}

// --- Failures ---

void Core::fatal(Step step) {
    // Both pointers are copied because stop() clears the services they come from.
    auto debug = _services.debug;
    auto messages = _services.messageManager;
    stop();
    // Without a debug service the chain still stops, but nothing is shown.
    if (!debug) return;
    // A malformed bookshelf is reported under "load"; every other step reports under "init".
    const CodeLocation location("Core", step == Step::Bookshelf ? "load" : "init");
    // The numbered texts are what failed for the message file.
    if (step == Step::Messages)
        debug->throwError(Message("MessageManager initialization error.", Level::SEVERE, location), true);
    else
        debug->throwError(messages->getMessage("10004", Level::SEVERE, location, std::nullopt, {loaderName(step)}),
                          true);
}

void Core::loadFailed(Step step, std::optional<std::string> address) {
    auto debug = _services.debug;
    auto session = _services.session;
    // Comes before the session is terminated, so that whatever the termination sets off finds no
    // listener or timer of this chain. The stamp survives stop() and ensures that only the chain's
    // own session is ended, not a newer one.
    stop();
    // The session's end takes the progress display away and shows the login
    // form; the report then stands above it.
    if (session && session->isCurrent(_stamp)) session->terminate(_stamp);
    if (debug)
        debug->throwError(Message(std::string(loaderName(step)) + " load failed.", Level::SEVERE,
                                  CodeLocation("Core", "init"), std::move(address)));
}
