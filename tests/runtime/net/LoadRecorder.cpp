/*
 * Keeps a copy of each event a NetLoader announces and answers questions about them, while
 * waitFor() runs Qt's events so that replies can arrive. Attach the recorder before calling
 * load(), then wait for finished().
 */
#include "LoadRecorder.h"

#include "runtime/core/Scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace {

const char* const kTypes[] = {"progress", "uploadProgress", "httpStatus", "complete", "ioError", "securityError"};

} // namespace

LoadRecorder::LoadRecorder(rt::NetLoader& loader) {
    // Events are cloned so that tests can examine them after the announcement is over.
    for (const char* type : kTypes)
        loader.addEventListener(type, rt::ListenerId{this, type},
                                [this](rt::Event& e) { events.push_back(e.clone()); });
}

std::vector<std::string> LoadRecorder::types() const {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e->type());
    return out;
}

std::vector<std::string> LoadRecorder::outcome() const {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e->type() != "progress" && e->type() != "uploadProgress") out.push_back(e->type());
    return out;
}

int LoadRecorder::count(const std::string& type) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](auto& e) { return e->type() == type; }));
}

// Searches from the newest event back. The pointer stays valid as long as the recorder keeps the
// event; null means there was none.
const rt::Event* LoadRecorder::last(const std::string& type) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if ((*it)->type() == type) return it->get();
    return nullptr;
}

bool LoadRecorder::finished() const { return count("complete") + count("ioError") + count("securityError") > 0; }

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Wakes the wait below even when no event comes.
    QTimer wake;
    wake.start(5);
    for (;;) {
        // Events run first and done() is asked before the clock, so a result that arrives at the
        // very end still counts.
        rt::Scheduler::instance().processQtEvents();
        if (done()) return true;
        if (elapsed.elapsed() >= timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void settle(int ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    // The limit lies a second above ms, so the condition ends the wait and not the timeout.
    waitFor([&] { return elapsed.elapsed() >= ms; }, ms + 1000);
}
