#pragma once

// Shared by the content window tests: a loopback site serving books (their
// definition and package) and generated page images, each image missable
// or held until released; the tablet platform in `local` pointing at it;
// the session's log, reporter and message texts; books loaded from the site
// or marked downloaded with their pages in the working folder.

#include "../content/BookSite.h"

#include "app/_PublishVariables.h"
#include "content/Book.h"
#include "framework/content/IPaper.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <set>

namespace window_test {

using content_test::Session;
using content_test::waitFor;

// Pages p0 .. p(n-1) of the given size, p0 the cover when asked.
inline std::string packageOf(int pages, bool cover, int width = 800, int height = 1000,
                             const std::string& isbn = "9780000000001") {
    std::string items, refs;
    for (int i = 0; i < pages; ++i) {
        const std::string id = "p" + std::to_string(i);
        items += "<item id=\"" + id + "\" href=\"" + id + ".jpg\" media-type=\"application/x-jpg\" blockSize=\"1\"/>";
        refs += "<itemref idref=\"" + id + "\"/>";
    }
    return "<package xmlns=\"http://www.idpf.org/2007/opf\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
           "<dc:title>T</dc:title><dc:identifier id=\"isbn\">" +
           isbn +
           "</dc:identifier><dc:date>2020-01-01</dc:date><dc:date>2020-12-31</dc:date>"
           "<dc:width>" +
           std::to_string(width) + "</dc:width><dc:height>" + std::to_string(height) + "</dc:height></metadata><manifest>" +
           items + "</manifest><spine>" + refs + "</spine><guide>" +
           (cover ? "<reference type=\"cover\" title=\"Cover\" href=\"p0.jpg\"/>" : "") + "</guide></package>";
}

// A page picture: a colour of its own, its name in large letters.
inline std::string pageJpeg(const std::string& name, int width, int height, int hue) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(hue % 360, 60, 240));
    {
        QPainter p(&image);
        p.setPen(QColor(40, 40, 60));
        p.drawRect(0, 0, width - 1, height - 1);
        QFont font;
        font.setPixelSize(std::max(8, height / 6));
        p.setFont(font);
        p.drawText(QRect(0, 0, width, height), Qt::AlignCenter, QString::fromStdString(name));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes.toStdString();
}

class PageSite : public loopback::LoopbackSite {
public:
    explicit PageSite(int imageWidth = 40, int imageHeight = 50) : imageW_(imageWidth), imageH_(imageHeight) {
        server().set_keep_alive_max_count(1);
        // A connection the client opened and left without a request holds
        // the server's stop until this runs out (five seconds by default).
        server().set_keep_alive_timeout(1);
        server().Get("/(.*)", [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
        start();
        rt::Files::createFolder(installPlatform()->workingDirectory());
    }
    ~PageSite() {
        stop();
        ::publishVariables.reset();
    }

    std::string workingFolder() const { return storage() + "/" + TabletLocal::WORKING_FOLDER; }
    std::string bookDir(const std::string& folder) const { return siteRoot() + "content/" + folder; }
    static std::string pagePath(const std::string& folder, const std::string& href) {
        return "content/" + folder + "OEBPS/" + href;
    }

    // The definition, the package and a picture for every page p0 .. p(n-1).
    void addBook(const std::string& folder, const std::string& isbn, int pages, const std::string& package) {
        std::lock_guard lock(mutex_);
        files_["def:" + isbn] =
            "<content xmlns=\"velmora:corvel:rydex:content:template\"><templates><template id=\"jpg\"><rootfiles>"
            "<rootfile full-path=\"OEBPS/package.xml\"/></rootfiles></template></templates></content>";
        files_["content/" + folder + "OEBPS/package.xml"] = package;
        for (int i = 0; i < pages; ++i) {
            const std::string name = "p" + std::to_string(i);
            files_[pagePath(folder, name + ".jpg")] = pageJpeg(name, imageW_, imageH_, i * 37);
        }
    }
    // A book of the sample site as the build lays it out, with its pictures.
    void addSample(const std::string& folder, const std::string& isbn, int pages) {
        std::lock_guard lock(mutex_);
        files_["def:" + isbn] = content_test::readBuildFile("site/private/books/" + isbn + ".xml");
        const std::string dir = "content/" + folder + "OEBPS/";
        for (const char* document : {"package.xml", "toc.xml"})
            files_[dir + document] = content_test::readBuildFile("site/public/" + dir + document);
        for (int i = 1; i <= pages; ++i) {
            const std::string name = std::string(i < 10 ? "page0" : "page") + std::to_string(i) + ".jpg";
            files_[dir + name] = content_test::readBuildFile("site/public/" + dir + name);
        }
    }
    // The page pictures of a book written into the working folder, as the
    // download leaves them.
    void download(const std::string& folder, int pages) {
        for (int i = 0; i < pages; ++i) {
            const std::string path = pagePath(folder, "p" + std::to_string(i) + ".jpg");
            std::string bytes;
            {
                std::lock_guard lock(mutex_);
                bytes = files_[path];
            }
            const std::string local = workingFolder() + "/" + path;
            rt::Files::createFolder(local.substr(0, local.rfind('/')));
            EXPECT_TRUE(rt::Files::writeAll(local, bytes));
        }
    }
    void set(const std::string& path, std::string text) {
        std::lock_guard lock(mutex_);
        files_[path] = std::move(text);
    }
    void remove(const std::string& path) {
        std::lock_guard lock(mutex_);
        files_.erase(path);
    }
    void hold(const std::string& path) {
        std::lock_guard lock(mutex_);
        held_.insert(path);
    }
    bool held(const std::string& path) const {
        std::lock_guard lock(mutex_);
        return held_.count(path) > 0;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_.clear();
        }
        wakeWaiting();
    }
    void release(const std::string& path) {
        {
            std::lock_guard lock(mutex_);
            held_.erase(path);
        }
        wakeWaiting();
    }
    int requests(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = count_.find(path);
        return it == count_.end() ? 0 : it->second;
    }

    // A book of the site, loaded as the shelf loads it.
    std::shared_ptr<Book> load(const std::string& folder, const std::string& isbn, bool downloaded = false) {
        auto book = std::make_shared<Book>(downloaded);
        book->loadFromDir(bookDir(folder), isbn);
        EXPECT_TRUE(waitFor([&] { return book->ready(); })) << folder;
        return book;
    }

    // Publish settings with that page cache size, in the registry.
    void publish(int cacheSize) {
        const std::string path = "publish-" + std::to_string(cacheSize) + ".xml";
        set(path, "<publish><page cacheSize=\"" + std::to_string(cacheSize) + "\"/></publish>");
        auto settings = std::make_shared<_PublishVariables>();
        bool in = false;
        settings->addEventListener(XMLLoader::INIT, rt::ListenerId{this, "publish"}, [&in](rt::Event&) { in = true; });
        settings->load(rt::Request(siteRoot() + path));
        EXPECT_TRUE(waitFor([&] { return in; }));
        settings->removeListenersOf(this);
        ::publishVariables = settings;
    }

private:
    void answer(const httplib::Request& req, httplib::Response& res) {
        const std::string path = req.matches[1];
        const std::string key = path == "api/getBookDefinition.php" ? "def:" + req.get_param_value("isbn") : path;
        std::unique_lock lock(mutex_);
        ++count_[key];
        const bool released = waitForRelease(lock, [&] { return held_.count(key) == 0; });
        auto it = files_.find(key);
        if (!released || it == files_.end()) {
            res.status = 404;
            return;
        }
        res.set_content(it->second, key.ends_with(".jpg") ? "image/jpeg" : "text/xml");
    }

    int imageW_, imageH_;
    std::map<std::string, std::string> files_;
    std::set<std::string> held_;
    std::map<std::string, int> count_;
};

} // namespace window_test
