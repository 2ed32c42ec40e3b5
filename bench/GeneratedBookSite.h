/*
 * Generates books in memory and serves them over loopback HTTP. addBook builds a package and its
 * pictures and adds them to files_, the map from which the GET handler answers each request. The
 * server's threads read that map while callers may still be adding to it, so once the server has
 * started both sides take mutex_.
 */
#pragma once

// Shared by the content-window benchmarks: a loopback site of generated
// books (a package of n pages of one size and a JPEG picture for each),
// other files by path; everything else is 404. And whether a window shows
// every page of its view.

#include "../tests/src/LoopbackSite.h"

#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/PaperLoader.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <map>
#include <string>

namespace bench {

// A page picture: lines of "text" on a tint of its own.
inline std::string pageJpeg(int width, int height, int seed) {
    // The hue moves 37 degrees per seed and wraps at 360; as 37 and 360 share no factor, seeds 0
    // to 359 all differ. Seed 10 gives 370 % 360 = 10.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 37 % 360, 50, 235));
    {
        // The block ends the painter before the image is encoded below.
        QPainter p(&image);
        // Needs a height of at least 40 and a width of at least 4, or the integer step or the
        // modulus becomes 0. At 1200x1600 the lines start at y = 160, come every 40 px, are 18 px
        // thick and 661 to 960 px long.
        for (int y = height / 10; y < height * 9 / 10; y += height / 40)
            p.fillRect(QRect(width / 10, y, width * 8 / 10 - (y + seed * 13) % (width / 4), height / 100 + 2),
                       QColor(60, 60, 70));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes.toStdString();
}

// Pages p0 .. p(n-1), no cover.
inline std::string pagesPackage(const std::string& isbn, int pages, int width, int height) {
    std::string items, refs;
    for (int i = 0; i < pages; ++i) {
        const std::string id = "p" + std::to_string(i);
        // The href must match the name addBook stores: page 0 is p0.jpg beside the package.
        items += "<item id=\"" + id + "\" href=\"" + id + ".jpg\" media-type=\"application/x-jpg\" blockSize=\"1\"/>";
        refs += "<itemref idref=\"" + id + "\"/>";
    }
    return "<package xmlns=\"http://www.idpf.org/2007/opf\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
           "<dc:title>B</dc:title><dc:identifier id=\"isbn\">" + isbn +
           "</dc:identifier><dc:date>2020-01-01</dc:date><dc:date>2020-12-31</dc:date><dc:width>" +
           std::to_string(width) + "</dc:width><dc:height>" + std::to_string(height) +
           "</dc:height></metadata><manifest>" + items + "</manifest><spine>" + refs + "</spine><guide/></package>";
}

inline bool viewShown(const ContentWindow& window) {
    for (const auto& page : window.papers())
        if (!page->shown()) return false;
    // A window without papers passes the loop, yet shows nothing, so it counts as not shown.
    return !window.papers().empty();
}

class GeneratedBookSite : public loopback::LoopbackSite {
public:
    GeneratedBookSite() {
        server().set_keep_alive_timeout(1);
        // The capture drops the leading slash, so keys in files_ have none.
        server().Get("/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::string key = req.matches[1];
            if (key == "api/getBookDefinition.php") key = "def";
            std::lock_guard lock(mutex_);
            auto it = files_.find(key);
            if (it == files_.end()) res.status = 404;
            else res.set_content(it->second, "application/octet-stream");
        });
        // Stored without the lock because no server thread runs before start().
        files_["def"] = "<content xmlns=\"velmora:corvel:rydex:content:template\"><templates><template id=\"jpg\">"
                        "<rootfiles><rootfile full-path=\"OEBPS/package.xml\"/></rootfiles></template></templates>"
                        "</content>";
        start();
        installPlatform();
    }
    // Stops the server while files_, which the handler reads, still exists.
    ~GeneratedBookSite() { stop(); }

    // Pictures repeat every `distinct` pages: decoding costs the same, making them less.
    void addBook(const std::string& folder, const std::string& isbn, int pages, int width, int height,
                 int distinct = 0) {
        // Filled outside the lock, so encoding the pictures does not hold up requests. The folder
        // must end with a slash, as names are appended directly.
        std::map<std::string, std::string> files;
        files[folder + "OEBPS/package.xml"] = pagesPackage(isbn, pages, width, height);
        std::map<int, std::string> pictures;
        for (int i = 0; i < pages; ++i) {
            // With distinct = 3, page 7 reuses picture 1; with 0 each page gets its own.
            const int seed = distinct > 0 ? i % distinct : i;
            if (!pictures.count(seed)) pictures[seed] = pageJpeg(width, height, seed);
            files[folder + "OEBPS/p" + std::to_string(i) + ".jpg"] = pictures[seed];
        }
        std::lock_guard lock(mutex_);
        // merge keeps an entry whose path is already present, whereas set() replaces it.
        files_.merge(files);
    }
    void set(const std::string& path, std::string text) {
        std::lock_guard lock(mutex_);
        files_[path] = std::move(text);
    }

private:
    std::map<std::string, std::string> files_;
};

} // namespace bench
