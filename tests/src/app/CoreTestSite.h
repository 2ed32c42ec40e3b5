#pragma once

// Shared by the tests of the start-up chain: a scripted web API on a free
// port that serves the sample site's documents and the files of its site
// root (each replaceable), can hold a reply until the test lets it go, and
// counts what was asked; and a signed in reader on a test stage whose
// application folder holds the shipped config/ files.

#include "../LogRecords.h"
#include "ReaderTestSupport.h"
#include "../SourceTreeFiles.h"

#include "app/Core.h"
#include "app/EBook.h"
#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "app/_StandardFlow.h"
#include "app/globalEventDispatcher.h"
#include "app/ground.h"
#include "app/initStage.h"
#include "net/UPreloader.h"
#include "runtime/io/Files.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace core_test {

using source_tree::readSourceFile;

inline const std::string SESSION_ID = "0123456789abcdef0123456789abcdef";

// The ISBNs of the sample site's shelf, in the order of its definition.
inline std::vector<std::string> sampleShelf() {
    std::vector<std::string> isbns;
    const auto parsed = XmlDocument::parse(readSourceFile("site/private/config/bookshelf.xml"));
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    if (parsed.ok())
        for (const XmlNode& book : parsed.document->root().child("books").children("book"))
            isbns.push_back(book.attribute("isbn"));
    return isbns;
}
inline const std::string MALFORMED = "<publish><flow></publish>";
inline std::string refusal(const std::string& code) {
    return "<result><success>0</success><error code=\"" + code +
           "\"><message>Refused.</message><description>By the test.</description></error></result>";
}

// The web API of the sample site, or a relay in front of another server.
// Keys: "init", the getConfig.php types, "style" (getStyle.php), "book:" and
// the ISBN (getBookDefinition.php), the other scripts by name, and "file:"
// and the path for a file below the site root (the source tree's
// site/public unless set; 404 when there is none).
class TestSite {
public:
    // With an upstream site root every request is passed on to it.
    explicit TestSite(std::optional<std::string> upstream = std::nullopt) : upstream_(std::move(upstream)) {
        for (const char* type : {"publish", "language", "themes", "extension", "bookshelf"})
            documents_[type] = readSourceFile(std::string("site/private/config/") + type + ".xml");
        documents_["style"] = readSourceFile("site/private/styles/calmblue.xml");
        for (const auto& entry : std::filesystem::directory_iterator(source_tree::sourcePath("site/private/books")))
            documents_["book:" + entry.path().stem().string()] =
                readSourceFile("site/private/books/" + entry.path().filename().string());
        documents_["init"] = "<result><success>1</success><sessionID>" + SESSION_ID + "</sessionID></result>";
        server_.set_keep_alive_max_count(1);
        auto handler = [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); };
        server_.Get("/api/(.*)", handler);
        server_.Post("/api/(.*)", handler);
        server_.Get("/(.*)", handler);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~TestSite() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    TestSite(const TestSite&) = delete;
    TestSite& operator=(const TestSite&) = delete;

    std::string siteRoot() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    // Also in front of another server: that key is then answered here.
    void setDocument(const std::string& key, std::string text) {
        std::lock_guard lock(mutex_);
        documents_[key] = std::move(text);
        overridden_[key] = true;
    }
    // Passes the key on to the other server again.
    void forward(const std::string& key) {
        std::lock_guard lock(mutex_);
        overridden_[key] = false;
        status_.erase(key);
    }
    // An HTTP status other than 200 is a transfer error for the reader.
    void setStatus(const std::string& key, int status) {
        std::lock_guard lock(mutex_);
        status_[key] = status;
        overridden_[key] = true;
    }
    // Every reply of the key waits until released.
    void hold(const std::string& key) {
        std::lock_guard lock(mutex_);
        held_[key] = true;
    }
    // Only the next request of the key waits.
    void holdNext(const std::string& key) {
        std::lock_guard lock(mutex_);
        ++holdNext_[key];
    }
    // Lets every reply of the key that waits go, and those to come.
    void release(const std::string& key) {
        {
            std::lock_guard lock(mutex_);
            held_[key] = false;
            ++releases_[key];
        }
        released_.notify_all();
    }
    int requests(const std::string& key) const { return read(count_, key); }
    // Requests of the key being held right now.
    int waiting(const std::string& key) const { return read(waiting_, key); }
    // Replies of the key sent back.
    int answered(const std::string& key) const { return read(answered_, key); }
    // The form variables of the last request of the key (query or body).
    std::map<std::string, std::string> lastParams(const std::string& key) const {
        std::lock_guard lock(mutex_);
        auto it = params_.find(key);
        return it == params_.end() ? std::map<std::string, std::string>() : it->second;
    }

private:
    int read(const std::map<std::string, int>& counts, const std::string& key) const {
        std::lock_guard lock(mutex_);
        auto it = counts.find(key);
        return it == counts.end() ? 0 : it->second;
    }

    void answer(const httplib::Request& req, httplib::Response& res) {
        const std::string script = req.matches[1];
        const bool api = req.path.rfind("/api/", 0) == 0;
        const std::string key = !api                        ? "file:" + script
                                : script == "init.php"       ? "init"
                                : script == "getStyle.php"   ? "style"
                                : script == "getConfig.php"  ? req.get_param_value("type")
                                : script == "getBookDefinition.php" ? "book:" + req.get_param_value("isbn")
                                                                    : script;
        std::unique_lock lock(mutex_);
        ++count_[key];
        auto& params = params_[key];
        params.clear();
        for (const auto& [name, value] : req.params) params[name] = value;
        if (req.method == "POST" && req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
            httplib::Params form;
            httplib::detail::parse_query_text(req.body, form);
            for (const auto& [name, value] : form) params[name] = value;
        }
        bool held = held_[key];
        if (!held && holdNext_[key] > 0) {
            --holdNext_[key];
            held = true;
        }
        if (held) {
            const int generation = releases_[key];
            ++waiting_[key];
            released_.wait(lock, [&] { return stopping_ || releases_[key] != generation; });
            --waiting_[key];
        }
        if (stopping_) {
            res.status = 503;
            return;
        }
        if (upstream_ && !overridden_[key]) {
            lock.unlock();
            forward(req, res);
            lock.lock();
        } else {
            auto status = status_.find(key);
            res.status = status == status_.end() ? 200 : status->second;
            auto document = documents_.find(key);
            if (document != documents_.end()) {
                res.set_content(document->second, "text/xml");
            } else if (!api) {
                const auto path = source_tree::sourcePath("site/public/" + script);
                if (script.find("..") == std::string::npos && std::filesystem::is_regular_file(path))
                    res.set_content(readSourceFile("site/public/" + script), "application/octet-stream");
                else
                    res.status = 404;
            } else {
                res.set_content("", "text/xml");
            }
        }
        ++answered_[key];
    }

    void forward(const httplib::Request& req, httplib::Response& res) const {
        std::string origin = *upstream_;
        if (!origin.empty() && origin.back() == '/') origin.pop_back();
        httplib::Client client(origin);
        auto reply = req.method == "POST"
                         ? client.Post(req.target, req.body, req.get_header_value("Content-Type"))
                         : client.Get(req.target);
        if (!reply) {
            res.status = 502;
            return;
        }
        res.status = reply->status;
        res.set_content(reply->body, reply->get_header_value("Content-Type"));
    }

    std::optional<std::string> upstream_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::map<std::string, std::string> documents_;
    std::map<std::string, int> status_;
    std::map<std::string, bool> held_;
    std::map<std::string, int> holdNext_;
    std::map<std::string, int> releases_;
    std::map<std::string, int> count_;
    std::map<std::string, int> waiting_;
    std::map<std::string, int> answered_;
    std::map<std::string, bool> overridden_;
    std::map<std::string, std::map<std::string, std::string>> params_;
};

// The session's services and the relay's and layers' state go with the test.
inline void clearServices() {
    // Stops a chain still waiting for a reply.
    initStage(nullptr);
    resetSessionServices();
    if (ground::inited()) ground::finalize();
    globalEventDispatcher::init(nullptr);
}

// A reader on the driver's stage whose sign-in runs the real start-up. Its
// application folder holds config/messages.xml and config/config.xml.
struct StartUp {
    rt::TestDriver driver;
    std::string appFolder = *rt::Files::createTempFolder();
    std::unique_ptr<reader_test::Program> program;

    explicit StartUp(const std::string& siteRoot, std::int64_t timeLimitMs = Core::DEFAULT_TIME_LIMIT_MS) {
        Core::setTimeLimit(timeLimitMs);
        writeConfig("messages.xml", readSourceFile("src/config/messages.xml"));
        writeConfig("config.xml", readSourceFile("src/config/config.xml"));
        rt::Files::setFolderOverride(rt::Files::Folder::Application, appFolder);
        program = std::make_unique<reader_test::Program>(driver, siteRoot);
        // The real start-up, not the sign-in tests' stop.
        program->entry->setStartUp(nullptr);
    }
    ~StartUp() {
        program.reset();
        clearServices();
        rt::Files::setFolderOverride(rt::Files::Folder::Application, std::nullopt);
        rt::Files::removeFolder(appFolder);
        Core::setTimeLimit(Core::DEFAULT_TIME_LIMIT_MS);
    }

    void writeConfig(const std::string& name, const std::string& text) const {
        const auto path = std::filesystem::path(appFolder) / "config" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    _Reader& entry() const { return *program->entry; }

    // Signs in and waits until the start-up has been handed over.
    void signIn(const std::string& id = "reader", const std::string& password = "secret") {
        const int before = initStageCalls();
        program->fill(id, password);
        program->clickLogin();
        ASSERT_TRUE(driver.waitUntil([&] { return initStageCalls() > before; }, 10000)) << "no start-up";
    }

    // Processes replies (the clock stays) until done holds.
    bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
        return driver.waitUntil(done, timeoutMs);
    }

    double xmls() const {
        auto* part = preloader ? preloader->part("xmls") : nullptr;
        return part ? part->progressLoaded() : -1;
    }
    bool chainLoaded() const { return xmls() == Core::XMLS_STEPS; }

    // Runs frames until the progress display has completed and the reading
    // screen was built; the full bar stays for 500 ms.
    bool runToCompletion(int maxFrames = 400) {
        auto ebook = std::dynamic_pointer_cast<EBook>(::reader);
        for (int i = 0; i < maxFrames && !(ebook && ebook->inited()); ++i) driver.advance(17);
        return ebook && ebook->inited();
    }
    // The same, and the 500 ms after which the display goes.
    bool runToReader() {
        if (!runToCompletion()) return false;
        driver.advance(600);
        return true;
    }

    // The log's lines since sign-in, without their time stamps.
    std::vector<std::string> logLines() const {
        if (!logger) return {};
        return log_records::records(logger->lines());
    }
    // Only the lines of the chain's own steps.
    std::vector<std::string> chainLines() const {
        static const std::vector<std::string> steps = {
            "initializing message manager...", "message manager inited.",
            "initializing config...",          "config inited.",
            "initializing variables...",       "variables inited.",
            "initializing language manager...", "language manager inited.",
            "initializing theme manager...",   "theme manager inited.",
            "initializing extension manager...", "extension manager inited.",
            "loading bookshelf...",            "bookshelf loaded.",
            "initializing profile manager...", "profile manager inited."};
        std::vector<std::string> out;
        for (const std::string& line : logLines())
            if (std::find(steps.begin(), steps.end(), line) != steps.end()) out.push_back(line);
        return out;
    }
};

} // namespace core_test
