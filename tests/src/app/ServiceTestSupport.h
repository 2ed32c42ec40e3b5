#pragma once

// Shared by the tests of the configuration services: a session's log, error
// reporter and message texts in the service registry, the records left in
// the log and the prompts shown, and documents loaded through the loader
// from files of a temporary application folder.

#include "../LogRecords.h"
#include "../SourceTreeFiles.h"

#include "app/ServiceRegistry.h"
#include "app/TabletLocal.h"
#include "app/_Debug.h"
#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "framework/events/XMLErrorEvent.h"
#include "framework/logging/IReportHost.h"
#include "framework/net/XMLLoader.h"
#include "runtime/core/Scheduler.h"
#include "runtime/io/Files.h"
#include "runtime/net/ErrorEvent.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace service_test {

using source_tree::parse;
using source_tree::readSourceFile;

struct Host : IReportHost {
    std::vector<std::string> prompts;
    bool arePlatformReady() const override { return true; }
    void prompt(const std::string& text) override { prompts.push_back(text); }
    void exitProgram(int) override { ADD_FAILURE() << "no report here is fatal"; }
};

inline const std::string EMPTY_ACCESS =
    "Access empty source error. | location: velmora.framework.net::XMLLoader/_emptyAccess";

// A login session's reporting services, put into the registry for the
// test's lifetime, and an application folder of its own.
struct Session {
    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::string folder = rt::Files::createTempFolder().value_or("");

    Session() {
        ::logger = std::make_shared<_Logger>();
        ::debug = std::make_shared<_Debug>(::logger);
        ::messageManager = std::make_shared<_MessageManager>(::logger);
        ::debug->setHost(host);
        EXPECT_TRUE(::messageManager->loadText(readSourceFile("src/config/messages.xml")));
        EXPECT_FALSE(folder.empty());
        rt::Files::setFolderOverride(rt::Files::Folder::Application, folder);
    }
    ~Session() {
        rt::Files::setFolderOverride(rt::Files::Folder::Application, std::nullopt);
        rt::Files::removeFolder(folder);
        ::logger.reset();
        ::debug.reset();
        ::messageManager.reset();
        ::local.reset();
        ::config.reset();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The lines logged since the last forget(), without their time stamps.
    std::vector<std::string> records() const {
        return log_records::records(::logger->lines(), seen);
    }
    void forget() {
        seen = ::logger->lines().size();
        host->prompts.clear();
    }

    void writeFile(const std::string& name, const std::string& text) const {
        const auto path = std::filesystem::path(folder) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Starts the load and waits until the loader has handled the reply;
    // gives what it announced ("init", "xmlParsingError").
    std::vector<std::string> loadWith(XMLLoader& loader, const std::function<void()>& start) {
        std::vector<std::string> announced;
        bool done = false;
        const rt::ListenerId id{this, "session"};
        for (const char* type : {XMLLoader::INIT, XMLErrorEvent::XML_PARSING_ERROR})
            loader.addEventListener(type, id, [&announced](rt::Event& e) { announced.push_back(e.type()); });
        for (const char* type : {rt::NetLoader::COMPLETE, rt::ErrorEvent::IO_ERROR, rt::ErrorEvent::SECURITY_ERROR})
            loader.addEventListener(type, id, [&done](rt::Event&) { done = true; });
        start();
        QElapsedTimer elapsed;
        elapsed.start();
        QTimer wake;  // wakes the wait even when no event comes
        wake.start(5);
        while (!done && elapsed.elapsed() < 5000) {
            rt::Scheduler::instance().processQtEvents();
            if (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        EXPECT_TRUE(done) << "the load did not finish";
        loader.removeListenersOf(this);
        return announced;
    }

    // Puts the tablet platform in `local`, so replies pass its reply check;
    // its site root is a port where nothing listens.
    void installPlatform() const {
        TabletLocal::Options options;
        options.settings = ApiSettings::fromSiteRoot("http://127.0.0.1:9/");
        options.appFolder = folder;
        auto platform = std::make_shared<TabletLocal>(options);
        platform->context()->logger = [] { return ::logger; };
        ::local = platform;
    }

    // The text as the reply to a request of a file of that name.
    std::vector<std::string> loadText(XMLLoader& loader, const std::string& text,
                                      const std::string& name = "reply.xml") {
        writeFile(name, text);
        return loadWith(loader, [&] { loader.load(rt::Request(name)); });
    }

    size_t seen = 0;
};

} // namespace service_test
