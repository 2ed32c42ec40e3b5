#pragma once

// Shared by the shelf benchmarks: a content site on a free loopback port
// answering the web API's configuration and book-definition scripts and the
// files below its root from a fixed table, and the tablet platform in
// `local` pointing at it in an open login session, its working folder in a
// temporary folder.

#include "../tests/src/LoopbackSite.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <functional>
#include <map>
#include <string>

namespace bench {

class LoopbackSite : public loopback::LoopbackSite {
public:
    // Keys: "config:" + type, "book:" + ISBN, or a path below the site root.
    explicit LoopbackSite(std::map<std::string, std::string> documents) : documents_(std::move(documents)) {
        server().Get("/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string path = req.path.substr(1);
            const std::string key = path == "api/getConfig.php"           ? "config:" + req.get_param_value("type")
                                    : path == "api/getBookDefinition.php" ? "book:" + req.get_param_value("isbn")
                                                                          : path;
            auto it = documents_.find(key);
            if (it == documents_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        // Replies without Nagle's delay, as the demo server sends them.
        server().set_tcp_nodelay(true);
        start();
        installPlatform();
    }
    ~LoopbackSite() { stop(); }

    std::string workingFolder() const { return platform()->workingDirectory(); }

private:
    // Fixed before the server starts: read without a lock.
    const std::map<std::string, std::string> documents_;
};

// Runs frames (the clock stays) until done holds or the limit passes; the
// longest frame in milliseconds, or a negative value when it did not end.
inline double runUntil(const std::function<bool()>& done, int limitMs = 60000) {
    QElapsedTimer all;
    all.start();
    double longest = 0;
    while (!done()) {
        if (all.elapsed() > limitMs) return -1;
        QElapsedTimer frame;
        frame.start();
        rt::Scheduler::instance().runFrame();
        // What the application's event loop does between frames; outside
        // a running loop Qt keeps every reply for deletion forever.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        longest = std::max(longest, frame.nsecsElapsed() / 1e6);
    }
    return longest;
}

inline std::string contentTemplate() {
    return "<content xmlns=\"velmora:corvel:rydex:content:template\"><templates><template id=\"jpg\"><rootfiles>"
           "<rootfile full-path=\"OEBPS/package.xml\"/></rootfiles></template></templates></content>";
}

// A package of that many pages, the first the cover, with a table of contents.
inline std::string package(const std::string& isbn, int pages) {
    std::string items, refs;
    for (int i = 0; i < pages; ++i) {
        const std::string id = "p" + std::to_string(i);
        items += "<item id=\"" + id + "\" href=\"page" + std::to_string(i) +
                 ".jpg\" media-type=\"application/x-jpg\" blockSize=\"1\"/>";
        refs += "<itemref idref=\"" + id + "\"/>";
    }
    return "<package xmlns=\"http://www.idpf.org/2007/opf\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
           "<dc:title>Bench</dc:title><dc:identifier id=\"isbn\">" + isbn + "</dc:identifier>"
           "<dc:date>2023-01-01</dc:date><dc:date>2023-12-31</dc:date><dc:width>1200</dc:width>"
           "<dc:height>1600</dc:height></metadata><manifest>"
           "<item id=\"toc\" href=\"toc.xml\" media-type=\"application/x-dtbncx+xml\"/>" + items +
           "</manifest><spine toc=\"toc\">" + refs + "</spine><guide>"
           "<reference type=\"cover\" title=\"Cover\" href=\"page0.jpg\"/>"
           "<reference type=\"other.ncx\" title=\"Contents\" href=\"toc.xml\"/></guide></package>";
}

inline std::string toc(int pages) {
    std::string points;
    for (int i = 0; i < pages; ++i)
        points += "<navPoint id=\"n" + std::to_string(i) + "\" playOrder=\"" + std::to_string(i + 1) +
                  "\"><navLabel><text>Page " + std::to_string(i) + "</text></navLabel><content src=\"page" +
                  std::to_string(i) + ".jpg\"/></navPoint>";
    return "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"><docTitle><text>Bench</text></docTitle><navMap>" +
           points + "</navMap></ncx>";
}

} // namespace bench
