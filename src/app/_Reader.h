#pragma once

#include "app/TabletLocal.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/Sprite.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class IReportHost;
class LoadingAnime;
class LoginForm;

namespace rt {
class DisplayObjectContainer;
class Event;
class Stage;
} // namespace rt

// The entry object: the root of the display tree and the platform object
// (`local`). It shows the login form below the branding strip, signs in
// with "init.php", holds the login session, creates the start-up preloader
// and hands over to initStage; it also ends the session (the server's code
// 10009 for a request of the open session, or a lost network) and brings
// the login form back.
class _Reader : public rt::Sprite, public TabletLocal {
    friend struct CreateAccess;

public:
    static constexpr double VELMORA_LEFT = 17;
    static constexpr double VELMORA_TOP = 13;
    static constexpr double MESSAGE_TOP = 13;
    static constexpr double MESSAGE_RIGHT = 17;
    static constexpr double BRANDING_HEIGHT = 44;
    static constexpr rt::Rgb BRANDING_COLOR = 0x364395;
    // How far the form stands above the centre after a resize.
    static constexpr double FORM_LIFT = 50;
    static constexpr std::int64_t NETWORK_RECHECK_MS = 7000;
    static constexpr std::int64_t ANIME_REMOVAL_MS = 500;

    // The stage the platform shows the program on. Make it with
    // create<_Reader>(stage), which runs the construction hooks.
    explicit _Reader(std::shared_ptr<rt::Stage> stage, Options options = defaultOptions());
    ~_Reader() override;

    // The open login session's id; none before the first sign-in and after
    // the session ended.
    const std::optional<std::string>& sessionID() const { return session().sessionID(); }
    const std::string& API_HOST() const { return context()->settings.apiHost; }

    // Shows a new, empty login form centred on the stage, below the strip.
    void login();
    bool meetSystemRequirement();
    // Whether the network is there; prompts when it is not and either
    // prompting is asked for or the last check found it.
    bool checkConnection(bool prompt = true);
    // Ends the open session, once: the teardown runs only when one is open.
    void endSession();
    // Stops hearing the stage, the network and the timers (program end).
    void finalize();

    // What the error reporter needs of the platform.
    std::shared_ptr<IReportHost> reportHost() const;
    // What runs the start-up after a successful sign-in, with the entry
    // object: initStage unless replaced (tests stop at the hand-over).
    using StartUp = std::function<void(const std::shared_ptr<rt::DisplayObjectContainer>& program)>;
    void setStartUp(StartUp startUp) { startUp_ = std::move(startUp); }
    // The platform's connectivity test; the tablet's always finds a
    // connection. Tests script it.
    void setConnectivityTest(std::function<bool()> test) { connectivityTest_ = std::move(test); }

    const std::shared_ptr<LoginForm>& loginForm() const { return _loginForm; }
    const std::shared_ptr<rt::Sprite>& branding() const { return _branding; }
    // The progress display while it is shown.
    const std::shared_ptr<LoadingAnime>& anime() const { return anime_; }
    bool signingIn() const { return signIn_.active; }

protected:
    void _configUI();
    void _configListeners();

private:
    // The system's name is asked for once; both the base and _platform need it.
    _Reader(std::shared_ptr<rt::Stage> stage, Options options, std::string platform);
    std::shared_ptr<_Reader> selfReader();

    void handlerStartApplication(rt::Event& event);
    void handlerResize(rt::Event& event);
    void handlerResizePreloader(rt::Event& event);
    void handlerLogin(rt::Event& event);
    void handlerPreloadComplete(rt::Event& event);
    void handlerNetworkChange(rt::Event& event);

    void createBranding();
    void _arrangeBranding();
    void init(const std::string& id, const std::string& password);
    void handlerInited(const std::string& reply, SessionStamp requestSession);
    void handlerIOError(const std::string& description);
    void handlerSecurityError(const std::string& description);
    void signInFailed(const std::string& description);
    void _delayCheck();
    bool _checkConnection() const;
    // Finalises the form on show and takes it off the stage.
    void dropLoginForm();
    void startPreloader();
    // The session's start-up leaves: the display, its listeners and timer.
    void dropStartUp();
    void removeAnime();
    void finalizeServices();
    void handlerSessionTerminated();

    std::weak_ptr<rt::Stage> stage_;
    std::string _platform;
    std::shared_ptr<LoginForm> _loginForm;
    std::shared_ptr<rt::Sprite> _branding;
    std::shared_ptr<rt::DisplayObject> _velmora;
    std::shared_ptr<rt::DisplayObject> _msg;
    // The sign-in in flight; a reply of an earlier one is not heard.
    struct SignIn {
        std::uint64_t serial = 0;
        bool active = false;
    } signIn_;
    std::int64_t _checkConnectionDelayID = -1;
    bool _networkConnected = false;
    std::shared_ptr<LoadingAnime> anime_;
    rt::Scheduler::TimeoutId animeRemoval_ = 0;
    std::function<bool()> connectivityTest_;
    StartUp startUp_;
    std::shared_ptr<IReportHost> reportHost_;
    bool finalized_ = false;
};
