#include "runtime/app/Application.h"

#include "runtime/input/InputDispatcher.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/net/NetworkAccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QTimer>

namespace rt {

namespace {
// How often a waiting quit looks at the busy checks.
constexpr int kPollMs = 20;
} // namespace

std::shared_ptr<Application> Application::shared() {
    // Shared ownership so that weak registrations on it work like on any
    // dispatcher; never destroyed, as other statics it uses may be gone at exit.
    static auto* app = [] {
        auto* made = new std::shared_ptr<Application>(new Application());
        InputDispatcher::setKeyReceiver(*made);
        return made;
    }();
    return *app;
}

Application::Application() {
    // Quitting waits for the HTTP requests in flight.
    addBusyCheck([] { return NetworkAccess::inFlight() > 0; });
}

Application& Application::instance() { return *shared(); }

void Application::quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    dispatchEvent(Event(ApplicationEvents::EXITING));
    waitThenLeave();
}

void Application::waitThenLeave() {
    if (!busy() || !QCoreApplication::instance()) {
        leave();
        return;
    }
    // The network replies come through Qt's event loop, so the wait runs on
    // real time, not on the scheduler's clock.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    delete waitTimer_;
    waitTimer_ = new QTimer(QCoreApplication::instance());
    QObject::connect(waitTimer_, &QTimer::timeout, [this, started] {
        if (busy() && started->elapsed() < quitWaitMs_) return;
        waitTimer_->stop();
        waitTimer_->deleteLater();
        waitTimer_ = nullptr;
        leave();
    });
    waitTimer_->start(kPollMs);
}

bool Application::busy() const {
    for (auto& [id, check] : busyChecks_)
        if (check && check()) return true;
    return false;
}

void Application::leave() {
    if (leave_) {
        leave_();
        return;
    }
    if (QCoreApplication::instance()) QCoreApplication::exit(0);
}

Application::BusyId Application::addBusyCheck(BusyCheck check) {
    BusyId id = nextBusyId_++;
    busyChecks_.emplace(id, std::move(check));
    return id;
}

void Application::removeBusyCheck(BusyId id) { busyChecks_.erase(id); }

void Application::reset() {
    quitRequested_ = false;
    active_.reset();
    if (waitTimer_) {
        waitTimer_->stop();
        waitTimer_->deleteLater();
        waitTimer_ = nullptr;
    }
}

void Application::receiveKey(const KeyboardEvent& e) { dispatchEvent(e); }

void Application::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    dispatchEvent(Event(active ? ApplicationEvents::ACTIVATE : ApplicationEvents::DEACTIVATE));
}

std::string Application::osName() { return QSysInfo::productType().toStdString(); }

std::string Application::osDescription() { return QSysInfo::prettyProductName().toStdString(); }

std::string Application::runtimeName() { return "Qt"; }

std::string Application::runtimeVersion() { return qVersion(); }

} // namespace rt
