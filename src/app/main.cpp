// The executable: a tablet-sized window showing the stage, the real-time
// clock, and the entry object that takes it from there.
#include "app/Core.h"
#include "app/ReaderReportHost.h"
#include "app/ServiceRegistry.h"
#include "app/_Reader.h"
#include "framework/core/create.h"
#include "runtime/app/Application.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/Stage.h"
#include "runtime/host/HostWindow.h"
#include "runtime/platform/Settings.h"

#include <QApplication>

#include <iostream>

namespace {

constexpr int TABLET_WIDTH = 1024;
constexpr int TABLET_HEIGHT = 768;
// Behind the login screen, before the theme paints the stage layers.
constexpr rt::Rgb BACKDROP = 0xEEF1F6;

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("velmora-reader");

    // --site-root URL, --website URL, --launch "..."; relative addresses are
    // always taken against this executable's folder, never the current one.
    const rt::Settings& settings = rt::Settings::current();
    for (const std::string& problem : settings.problems()) std::cerr << "reader: " << problem << std::endl;
    Core::setTimeLimit(static_cast<std::int64_t>(settings.stepTimeLimit() * 1000));
    rt::TransferLimits::setDefaults(settings.transferLimits());

    auto stage = std::make_shared<rt::Stage>();
    stage->setColor(BACKDROP);
    rt::HostWindow window;
    window.setTitle("Velmora Reader");
    window.setStage(stage);
    window.resize(TABLET_WIDTH, TABLET_HEIGHT);

    rt::Application::instance().setLeaveHandler([] { QCoreApplication::exit(ReaderReportHost::exitStatus()); });
    rt::Scheduler::instance().startRealTime();

    auto entry = create<_Reader>(stage);
    stage->addChild(entry);
    window.show();

    const int status = app.exec();
    entry->finalize();
    stage->removeChildren();
    // Every service goes before Qt does.
    resetAllServices();
    entry.reset();
    return status;
}
