#pragma once

#include "app/LoginSession.h"
#include "runtime/core/Scheduler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class EBook;
class ILocal;
class Message;
class Progresser;
class ThemeManager;
class UPreloader;
class XMLLoader;
class _Bookshelf;
class _Config;
class _Debug;
class _LanguageManager;
class _Logger;
class _MessageManager;
class _ProfileManager;
class _PublishVariables;
class _StandardFlow;

namespace rt {
class Event;
class EventDispatcher;
class NetLoader;
class Stage;
} // namespace rt

// The start-up chain of a login session: loads the message texts and the
// local configuration side by side, then the publish settings, then the
// interface texts and the themes side by side, the extension list once both
// are in, the bookshelf and the profile, counting seven steps into the
// preloader's part "xmls". When the progress display has run to its end it
// builds the reading screen and starts the flow.
//
// It works with the service objects it was made with, never the registry's
// newer ones, and does nothing once its login session has ended. A server
// step that fails (transfer error, its time limit passed, a reply refused by
// the common check or failing its structure check, a theme whose style
// document cannot be had) ends the session, is reported as "<Loader> load
// failed." and leaves the user at the login form; a local file that is
// missing or malformed, and a server document that does not parse, end the
// application.
class Core : public std::enable_shared_from_this<Core> {
public:
    static constexpr const char* MESSAGES_PATH = "config/messages.xml";
    static constexpr int XMLS_STEPS = 7;
    static constexpr std::int64_t DEFAULT_TIME_LIMIT_MS = 60000;

    // How long each server step may take before it counts as a network
    // failure; for every chain started afterwards.
    static std::int64_t timeLimit();
    static void setTimeLimit(std::int64_t ms);

    // What the chain works with: the session's services and the platform.
    struct Services {
        std::shared_ptr<ILocal> local;
        // The login session the chain belongs to; without one the chain never
        // counts as ended and a failure ends no session.
        std::shared_ptr<LoginSession> session;
        std::shared_ptr<UPreloader> preloader;
        std::shared_ptr<_Logger> logger;
        std::shared_ptr<_Debug> debug;
        std::shared_ptr<_Config> config;
        std::shared_ptr<_MessageManager> messageManager;
        std::shared_ptr<_PublishVariables> publishVariables;
        std::shared_ptr<_LanguageManager> languageManager;
        std::shared_ptr<ThemeManager> themeManager;
        std::shared_ptr<XMLLoader> extensionManager;
        std::shared_ptr<_Bookshelf> bookshelf;
        std::shared_ptr<_ProfileManager> profileManager;
        std::shared_ptr<EBook> reader;
        std::shared_ptr<_StandardFlow> flow;
    };

    explicit Core(Services services);
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Starts the chain; keeps the stage for the reading screen. The chain
    // keeps itself alive until it has finished, failed or been stopped.
    void init(const std::shared_ptr<rt::Stage>& stage);
    // Listens to nothing more and lets go of everything (a newer start-up
    // replaces this one).
    void stop();

private:
    enum class Step { Messages, Config, Publish, Language, Themes, Extension, Bookshelf, Profile };

    // What one running step listens to and how it is judged.
    struct Watch {
        std::shared_ptr<rt::EventDispatcher> service;  // "init", "xmlParsingError"
        std::shared_ptr<rt::NetLoader> loader;         // its transfer, when it has one
        std::function<bool()> hasDocument;
        std::optional<std::string> address;
        // The document comes before "init" (the themes wait for their style,
        // the bookshelf for its books).
        bool initLater = false;
        bool arrivedInSession = false;
        rt::Scheduler::TimeoutId timer = 0;
        // A step that loads many things (the bookshelf, book by book): each
        // ProgresserEvent "progress2" from here gives it its time limit anew.
        std::shared_ptr<rt::EventDispatcher> progress = nullptr;
    };

    static const char* loaderName(Step step);
    static bool isLocal(Step step) { return step == Step::Messages || step == Step::Config; }

    bool live() const;
    void watch(Step step, Watch watch, bool timed);
    void unwatch(Step step);
    rt::Scheduler::TimeoutId armTimer(Step step);
    template <class F> void on(rt::EventDispatcher& target, const std::string& type, Step step, F handler,
                               int priority = 0);

    void start(Step step);
    void startMessages();
    void startConfig();
    void startPublish();
    void startLanguage();
    void startThemes();
    void startExtension();
    void startBookshelf();
    void startProfile();

    void handlerInit(Step step);
    void handlerParseError(Step step);
    void handlerArrived(Step step);
    void handlerCompleted(Step step);
    void handlerTransferError(Step step);
    void handlerTimeout(Step step);
    void handlerProgress(Step step);
    void handlerStyleError(const std::optional<std::string>& address);
    void handlerPreloadComplete(rt::Event& event);

    // A local file missing or malformed, or a server document that does not
    // parse: reported as fatal, which ends the application.
    void fatal(Step step);
    // Ends the session first, then reports; the session's end brings the
    // login form back.
    void loadFailed(Step step, std::optional<std::string> address);
    void log(const char* line) const;

    Services _services;
    std::weak_ptr<rt::Stage> _stage;
    LoginSession::Stamp _stamp = LoginSession::NONE;
    std::shared_ptr<Progresser> _progresser;
    bool _extensionRequested = false;
    bool _stopped = false;
    std::map<Step, Watch> _watches;
    // Held while the chain runs; listeners and timers hold it weakly.
    std::shared_ptr<Core> _self;
};
