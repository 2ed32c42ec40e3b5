/*
 * Carries the application from sign-in to start-up and back again when the session ends. The first
 * stage resize shows the login form; its COMPLETE event leads to a sign-in request, and an
 * accepted reply opens the session, puts up the loading animation and runs the start-up. A refused
 * or failed sign-in enables the form again. A terminated session drops the start-up, finalizes the
 * global services and returns to the form, so login can run many times in one life of this object.
 * Callbacks for timers, transport and session hold weak pointers and do nothing once the reader is
 * gone.
 */
#include "app/_Reader.h"

#include "app/AlertBox.h"
#include "app/CompiledGraphics.h"
#include "app/EBook.h"
#include "app/LoginForm.h"
#include "app/NBText_Motto.h"
#include "app/NBText_Velmora.h"
#include "app/ReaderReportHost.h"
#include "app/ServiceRegistry.h"
#include "app/_Bookshelf.h"
#include "app/_Config.h"
#include "app/_LanguageManager.h"
#include "app/_MessageManager.h"
#include "app/_ProfileManager.h"
#include "app/_PublishVariables.h"
#include "app/_StandardFlow.h"
#include "app/ground.h"
#include "app/initStage.h"
#include "framework/core/IObject.h"
#include "framework/core/create.h"
#include "framework/net/XMLLoader.h"
#include "framework/utils/asciiCase.h"
#include "net/LoadingAnime.h"
#include "net/UPreloader.h"
#include "runtime/display/Stage.h"
#include "runtime/graphics/GraphicsLibrary.h"
#include "runtime/net/NetworkMonitor.h"
#include "theme/ThemeManager.h"

#include <QSysInfo>

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* BLANK_LOGIN = "Please enter login and password.";
constexpr const char* NETWORK_DISABLED = "Network connection disabled.";
constexpr const char* CONVERT_ERROR = "An error occured when try to convert login result.";
constexpr const char* NULL_SESSION = "Login error. Server return null session.";

// The system's name as its kernel gives it: "linux" on the tablet and on
// desktop Linux alike, whatever the distribution calls itself.
std::string platformOf(const std::string& osName) { return toLowerAscii(osName.substr(0, 5)); }

// The names are compared in the form platformOf gives them, five lowercase letters at most, hence
// "iphon". The flag can only be turned off here: options that arrive with it false keep it false.
TabletLocal::Options withPlatform(TabletLocal::Options options, const std::string& platform) {
    // The tablet's system reports itself as Linux.
    options.platformReady = options.platformReady && (platform == "linux" || platform == "iphon");
    return options;
}

// Only spaces count as blank, so a tab is content. An empty string is blank.
bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

template <class T> void finalizeIfSet(const std::shared_ptr<T>& service) {
    if (service) service->finalize();
}

} // namespace

_Reader::_Reader(std::shared_ptr<rt::Stage> stage, Options options)
    : _Reader(std::move(stage), std::move(options), platformOf(QSysInfo::kernelType().toStdString())) {}

// Takes the platform name as already cut by platformOf. The base class is initialized before the
// members, so withPlatform reads the name before _platform moves it away; stage is copied because
// the body still needs it.
_Reader::_Reader(std::shared_ptr<rt::Stage> stage, Options options, std::string platform)
    : TabletLocal(withPlatform(std::move(options), platform)), stage_(stage), _platform(std::move(platform)) {
    CompiledGraphics::registerAll();
    AlertBox::init(stage);
}

_Reader::~_Reader() { finalize(); }

// Works only while a shared_ptr owns the reader, so neither the constructor nor the destructor may
// use it. That is why finalize passes plain this when it removes listeners.
std::shared_ptr<_Reader> _Reader::selfReader() { return std::static_pointer_cast<_Reader>(shared_from_this()); }

void _Reader::_configUI() {
    auto self = selfReader();
    // The global takes a shared reference, which keeps the reader alive until it is let go.
    local = self;
    if (!extensionManager) extensionManager = std::make_shared<XMLLoader>();
    reportHost_ = std::make_shared<ReaderReportHost>(std::weak_ptr<ILocal>(local));

    std::weak_ptr<_Reader> weak = self;
    const auto& web = context();
    // These lambdas read the globals at each call, so a logger or message manager that is set or
    // replaced later is used. Capturing the pointers would fix them at their present value.
    web->logger = [] { return ::logger; };
    web->messageManager = [] { return ::messageManager; };
    web->prompt = [](const std::string& text) { AlertBox::prompt(text); };
    web->session->setTerminationHandler([weak] {
        if (auto reader = weak.lock()) reader->handlerSessionTerminated();
    });
    makeFolder(workingDirectory());
}

void _Reader::_configListeners() {
    // Start-up waits for a resize of the stage, as login places the form by the stage's width and
    // height.
    if (auto stage = stage_.lock())
        stage->addWeakEventListener(rt::DisplayEvents::RESIZE, selfReader(), &_Reader::handlerStartApplication);
}

std::shared_ptr<IReportHost> _Reader::reportHost() const { return reportHost_; }

// The flag makes a second call harmless, since the destructor calls this as well. How far the
// start has come decides which listeners and timers exist, so each of them is dealt with here.
void _Reader::finalize() {
    if (finalized_) return;
    finalized_ = true;
    if (auto stage = stage_.lock()) {
        stage->removeEventListener(rt::DisplayEvents::RESIZE, this, &_Reader::handlerStartApplication);
        stage->removeEventListener(rt::DisplayEvents::RESIZE, this, &_Reader::handlerResize);
        stage->removeEventListener(rt::DisplayEvents::RESIZE, this, &_Reader::handlerResizePreloader);
    }
    rt::NetworkMonitor::instance().removeEventListener(rt::NetworkMonitor::NETWORK_CHANGE, this,
                                                       &_Reader::handlerNetworkChange);
    // The two timers mark "none" differently: -1 for this one, 0 for animeRemoval_. The tests and
    // resets elsewhere follow the same split.
    if (_checkConnectionDelayID >= 0) rt::Scheduler::instance().clearTimeout(_checkConnectionDelayID);
    _checkConnectionDelayID = -1;
    if (preloader) preloader->removeEventListener(UPreloader::COMPLETE, this, &_Reader::handlerPreloadComplete);
    if (animeRemoval_) rt::Scheduler::instance().clearTimeout(animeRemoval_);
    animeRemoval_ = 0;
    // A sign-in reply still under way then finds the attempt inactive and is dropped.
    signIn_.active = false;
    if (_loginForm) _loginForm->removeEventListener(LoginForm::COMPLETE, this, &_Reader::handlerLogin);
    context()->session->setTerminationHandler(nullptr);
}

// --- Start ---

void _Reader::handlerStartApplication(rt::Event&) {
    // Without this, each later resize would start the login again.
    if (auto stage = stage_.lock())
        stage->removeEventListener(rt::DisplayEvents::RESIZE, this, &_Reader::handlerStartApplication);
    if (!meetSystemRequirement()) return;
    login();
}

bool _Reader::meetSystemRequirement() {
    // Network changes are heard from here on, through all later sign-ins too, because a return to
    // the form calls login directly and does not pass here again.
    rt::NetworkMonitor::instance().addWeakEventListener(rt::NetworkMonitor::NETWORK_CHANGE, selfReader(),
                                                        &_Reader::handlerNetworkChange);
    return true;
}

// --- Login form ---

void _Reader::login() {
    auto stage = stage_.lock();
    if (!stage) return;
    // One form at a time: a form still on show gives way to the new one.
    if (_loginForm) dropLoginForm();
    _loginForm = create<LoginForm>();
    _loginForm->setPosition((stage->stageWidth() - _loginForm->width()) / 2,
                            (stage->stageHeight() - _loginForm->height()) / 2);
    stage->addWeakEventListener(rt::DisplayEvents::RESIZE, selfReader(), &_Reader::handlerResize);
    stage->addChild(_loginForm);
    createBranding();
    _loginForm->addWeakEventListener(LoginForm::COMPLETE, selfReader(), &_Reader::handlerLogin);
}

void _Reader::createBranding() {
    auto stage = stage_.lock();
    if (!stage) return;
    // The strip is built once and kept. After a session ends, the same sprite goes back on the
    // stage.
    if (!_branding) {
        _branding = std::make_shared<rt::Sprite>();
        // The strip is added after the form and so lies above it; with the mouse off it takes no
        // clicks meant for the form.
        _branding->setMouseEnabled(false);
        _branding->setMouseChildren(false);
        auto& library = rt::GraphicsLibrary::instance();
        _velmora = library.createDisplayObject(NBText_Velmora::NAME);
        _msg = library.createDisplayObject(NBText_Motto::NAME);
        // Either drawing may be null, and each is tested by itself, so the strip still shows with
        // just one of them or none.
        if (_velmora) {
            _velmora->setPosition(VELMORA_LEFT, VELMORA_TOP);
            _branding->addChild(_velmora);
        }
        if (_msg) {
            _msg->setY(MESSAGE_TOP);
            _branding->addChild(_msg);
        }
        _arrangeBranding();
    }
    stage->addChild(_branding);
}

void _Reader::_arrangeBranding() {
    auto stage = stage_.lock();
    if (!stage || !_branding) return;
    // Aligned to the right: the x position depends on both the stage width and the message's own
    // width, so it has to be worked out again at each resize.
    if (_msg) _msg->setX(stage->stageWidth() - MESSAGE_RIGHT - _msg->width());
    auto& g = _branding->graphics();
    // Without the clear, each resize would add another rectangle over the old ones, and a narrower
    // strip would not show.
    g.clear();
    g.beginFill(BRANDING_COLOR, 1);
    g.drawRect(0, 0, stage->stageWidth(), BRANDING_HEIGHT);
    g.endFill();
}

void _Reader::handlerResize(rt::Event&) {
    auto stage = stage_.lock();
    if (!stage) return;
    if (_loginForm)
        _loginForm->setPosition((stage->stageWidth() - _loginForm->width()) / 2,
                                (stage->stageHeight() - _loginForm->height()) / 2 - FORM_LIFT);
    _arrangeBranding();
}

// --- Sign-in ---

void _Reader::handlerLogin(rt::Event&) {
    if (!_loginForm) return;
    // The form is locked while the request is out, so it cannot be sent twice. Every way of
    // failing from here on has to enable it again, or the user is stuck.
    _loginForm->setEnabled(false);
    init(_loginForm->loginID(), _loginForm->password());
}

// Expects a form to be present, since the early exits use _loginForm without a test. Both of them
// return before a new serial is taken, so they leave no attempt open.
void _Reader::init(const std::string& id, const std::string& password) {
    if (blank(id) || blank(password)) {
        _loginForm->setEnabled(true);
        _loginForm->setWarningMessage(BLANK_LOGIN);
        return;
    }
    if (!checkConnection()) {
        _loginForm->setEnabled(true);
        return;
    }
    // The password travels in the query because the server reads it there;
    // the request is never logged or shown.
    ApiRequest request = requests().signInRequest(id, password);
    // Each attempt gets its own number. If attempt 1 is still unanswered when attempt 2 is sent,
    // the late reply to 1 finds serial 2 and is ignored.
    const std::uint64_t serial = ++signIn_.serial;
    signIn_.active = true;
    std::weak_ptr<_Reader> weak = selfReader();
    // Lets through the first answer to the current attempt and closes it at once, so success and
    // failure cannot both be handled for one request.
    auto heard = [weak, serial]() -> std::shared_ptr<_Reader> {
        auto reader = weak.lock();
        if (!reader || !reader->signIn_.active || reader->signIn_.serial != serial) return nullptr;
        reader->signIn_.active = false;
        return reader;
    };
    ApiTransport::Handlers handlers;
    // The stamp is copied from the request, so the reply is judged by the session it was sent
    // under and not by the one current when it arrives.
    handlers.complete = [heard, stamp = request.session](const std::string& reply) {
        if (auto reader = heard()) reader->handlerInited(reply, stamp);
    };
    handlers.failed = [heard](const std::string& description, bool security) {
        auto reader = heard();
        if (!reader) return;
        if (security)
            reader->handlerSecurityError(description);
        else
            reader->handlerIOError(description);
    };
    context()->transport->send(request, ApiTransport::Reply::Text, std::move(handlers));
}

void _Reader::handlerInited(const std::string& reply, SessionStamp requestSession) {
    const XmlParseResult parsed = XmlDocument::parse(reply);
    // A refused reply leaves the user at the form, with the server's messages joined one to a
    // line. If getErrors gives nothing, the form is enabled without a new warning.
    if (!parseResult(parsed, requestSession)) {
        if (!_loginForm) return;
        _loginForm->setEnabled(true);
        if (auto errors = getErrors(parsed)) {
            std::string lines;
            for (const XmlNode& error : *errors) {
                if (!lines.empty()) lines += "\n";
                lines += error.child("message").text();
            }
            _loginForm->setWarningMessage(lines);
        }
        return;
    }
    // A reply without a readable session opens nothing: the form stays.
    std::string id;
    // The document is read only after a good parse. A failed one leaves id empty and so ends in
    // the same exit as a reply without a session.
    if (!parsed.ok())
        prompt({std::string(CONVERT_ERROR) + "\n" + parsed.error});
    else
        id = parsed.document->root().child("sessionID").text();
    if (id.empty()) {
        prompt({NULL_SESSION});
        if (_loginForm) _loginForm->setEnabled(true);
        return;
    }

    // The start-up call comes last because by then the preloader exists, the form is gone and the
    // session is open. Without a stage startPreloader makes nothing, so anime_ is tested before it
    // is added.
    startPreloader();
    dropLoginForm();
    if (_branding && _branding->parent()) _branding->parent()->removeChild(_branding.get());
    session().open(id);
    if (anime_) addChild(anime_);
    if (startUp_)
        startUp_(selfReader());
    else
        initStage(selfReader());
}

void _Reader::dropLoginForm() {
    // Stands before the test for a form, so the resize listener is removed even when there is
    // none.
    if (auto stage = stage_.lock())
        stage->removeEventListener(rt::DisplayEvents::RESIZE, this, &_Reader::handlerResize);
    if (!_loginForm) return;
    _loginForm->finalize();
    _loginForm->removeEventListener(LoginForm::COMPLETE, this, &_Reader::handlerLogin);
    if (_loginForm->parent()) _loginForm->parent()->removeChild(_loginForm.get());
    _loginForm.reset();
}

void _Reader::startPreloader() {
    auto stage = stage_.lock();
    if (!stage) return;
    stage->addWeakEventListener(rt::DisplayEvents::RESIZE, selfReader(), &_Reader::handlerResizePreloader);
    anime_ = std::make_shared<LoadingAnime>();
    preloader = std::make_shared<UPreloader>(std::vector<UPreloader::Part>{{"xmls", 0.5}, {"bookshelf", 0.5}}, anime_);
    preloader->addWeakEventListener(UPreloader::COMPLETE, selfReader(), &_Reader::handlerPreloadComplete);
    // The size is set once by hand, since the listener above acts only on later resizes.
    anime_->setSize(stage->stageWidth(), stage->stageHeight());
}

void _Reader::handlerIOError(const std::string& description) { signInFailed(description); }

void _Reader::handlerSecurityError(const std::string& description) { signInFailed(description); }

// The attempt was already closed when the failure was let through, so the user can sign in again
// at once.
void _Reader::signInFailed(const std::string& description) {
    if (_loginForm) _loginForm->setEnabled(true);
    // The transport's description names the kind of failure only, never the
    // address or its variables.
    prompt({"init error", description});
}

void _Reader::handlerResizePreloader(rt::Event&) {
    auto stage = stage_.lock();
    if (stage && anime_) anime_->setSize(stage->stageWidth(), stage->stageHeight());
}

void _Reader::handlerPreloadComplete(rt::Event&) {
    if (auto stage = stage_.lock())
        stage->removeEventListener(rt::DisplayEvents::RESIZE, this, &_Reader::handlerResizePreloader);
    if (preloader) preloader->removeEventListener(UPreloader::COMPLETE, this, &_Reader::handlerPreloadComplete);
    std::weak_ptr<_Reader> weak = selfReader();
    // The animation stays for ANIME_REMOVAL_MS after loading is complete. The timer's id is kept
    // so that it can be cancelled: if the session ended within that time and a new sign-in
    // followed, the old timer would remove the new animation.
    animeRemoval_ = rt::Scheduler::instance().setTimeout(ANIME_REMOVAL_MS, [weak] {
        if (auto reader = weak.lock()) {
            reader->animeRemoval_ = 0;
            reader->removeAnime();
        }
    });
}

void _Reader::removeAnime() {
    if (!anime_) return;
    // The animation may exist without having been added yet, so its parent is checked before
    // removal.
    if (anime_->parent() == this) removeChild(anime_);
    anime_.reset();
}

// --- Network ---

void _Reader::handlerNetworkChange(rt::Event&) {
    auto& scheduler = rt::Scheduler::instance();
    // Each change restarts the wait, so a burst of changes leads to a single check,
    // NETWORK_RECHECK_MS after the last one.
    if (_checkConnectionDelayID >= 0) scheduler.clearTimeout(_checkConnectionDelayID);
    std::weak_ptr<_Reader> weak = selfReader();
    _checkConnectionDelayID = static_cast<std::int64_t>(scheduler.setTimeout(NETWORK_RECHECK_MS, [weak] {
        if (auto reader = weak.lock()) reader->_delayCheck();
    }));
}

void _Reader::_delayCheck() {
    // The timer has fired, so its id is cleared before anything else; endSession may lead to code
    // that looks at it.
    _checkConnectionDelayID = -1;
    if (!checkConnection(false)) endSession();
}

// With no connectivity test set, the network counts as connected.
bool _Reader::_checkConnection() const { return connectivityTest_ ? connectivityTest_() : true; }

// Called with false, it prompts only when the connection has just been lost: the first check that
// finds it down shows the message, the next stays quiet. With true it prompts each time. The old
// state is compared before it is overwritten, or the loss could not be noticed.
bool _Reader::checkConnection(bool promptWhenDown) {
    const bool connected = _checkConnection();
    if (!connected && (promptWhenDown || _networkConnected)) prompt({NETWORK_DISABLED});
    _networkConnected = connected;
    return connected;
}

// --- Ending the session ---

void _Reader::endSession() { session().terminate(session().stamp()); }

// The session can end at any point of the start-up, so each piece may be absent and is tested. The
// animation is finalized before removeAnime lets go of the pointer.
void _Reader::dropStartUp() {
    if (auto stage = stage_.lock())
        stage->removeEventListener(rt::DisplayEvents::RESIZE, this, &_Reader::handlerResizePreloader);
    if (preloader) {
        preloader->removeEventListener(UPreloader::COMPLETE, this, &_Reader::handlerPreloadComplete);
        // Whatever else waits for this start-up hears nothing more of it.
        preloader->detach();
    }
    if (animeRemoval_) rt::Scheduler::instance().clearTimeout(animeRemoval_);
    animeRemoval_ = 0;
    if (anime_) anime_->finalize();
    removeAnime();
}

// Services not yet created are skipped, as a session may end before all of them exist. Finalizing
// does not reset the globals, so an object finalized later can still reach an earlier one, as the
// profile manager does when it takes its listener off its EBook.
void _Reader::finalizeServices() {
    finalizeIfSet(::reader);
    finalizeIfSet(::flow);
    if (ground::inited()) ground::finalize();
    finalizeIfSet(::bookshelf);
    finalizeIfSet(::messageManager);
    finalizeIfSet(::publishVariables);
    finalizeIfSet(::languageManager);
    finalizeIfSet(::extensionManager);
    finalizeIfSet(::themeManager);
    finalizeIfSet(::profileManager);
    finalizeIfSet(::config);
}

// The start-up is dropped first, so its listeners and timer do not act while the services are
// being finalized. login comes last and replaces a form that is still on show.
void _Reader::handlerSessionTerminated() {
    dropStartUp();
    finalizeServices();
    login();
}
