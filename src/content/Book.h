#pragma once

#include "content/BookDocumentLoader.h"
#include "framework/content/IBook.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class BookMetadata;
class BookProgresser;
class ManifestItem;
class Spine;
class TOC;

// One book of the shelf. loadFromDir fetches the book definition (a
// content template naming the package document), then the package, builds
// the model (metadata, manifest items, spine with its cursor, table of
// contents) and loads the table of contents when the guide names one.
//
// A load ends in exactly one of "init" (the book is ready) and BookEvent
// "loadFailed": a refused reply, a document that does not parse (announced
// as "xmlParsingError" first), a failed structure check, a book definition
// naming no package, a transfer error or time-out, a spine where no page has
// a paper, or any of these of the table of contents.
class Book : public BookDocumentLoader, public IBook {
public:
    static constexpr const char* TEMPLATE_ROOT = "velmora:corvel:rydex:content:template::content";
    static constexpr const char* PAGES_FOLDER = "OEBPS/";
    static constexpr const char* THUMBNAILS_FOLDER = "thumbnail/";
    // Announced when a download has written every page.
    static constexpr const char* DOWNLOADED = "downloaded";

    explicit Book(bool downloaded = false);
    ~Book() override;

    // The folder is the shelf folder followed by the book's own; both come
    // from the bookshelf definition. Listen for "init", "loadFailed" and
    // "xmlParsingError" first.
    void loadFromDir(const std::string& folder, const std::string& isbn);
    // The model from a package document already parsed, as a load builds it
    // once the package is in; false (and the reason logged) when the package
    // lacks its metadata or spine, or no page has a paper. Also for tests.
    bool buildModel(const XmlDocument& package);

    // The ISBN the book was asked for.
    const std::string& isbn() const { return _isbn; }
    bool ready() const { return _isReady; }

    std::string dir() const override { return _dir; }
    bool downloaded() const override { return _downloaded; }
    bool downloading() const { return _downloading; }
    std::optional<std::string> file() const override { return _file; }
    std::string pagesDir() const override { return _dir + PAGES_FOLDER; }
    std::string thumbnailsDir() const override { return pagesDir() + THUMBNAILS_FOLDER; }
    std::string resourcesDir() const override { return pagesDir(); }
    bool opened() const override { return _opened > 0; }
    std::shared_ptr<IBookMetadata> metadata() const override;
    std::shared_ptr<ITOC> toc() const override;
    std::shared_ptr<ISpine> spine() const override;
    std::shared_ptr<ITour> tour() const override { return nullptr; }
    void open() override;
    // The cursor goes back to index 0 when the last window closes the book.
    void close() override;
    int openCount() const { return _opened; }

    std::shared_ptr<IManifestItem> getItemById(const std::string& id) const override;
    std::shared_ptr<IManifestItem> getItemByHref(const std::string& href) const override;
    std::shared_ptr<IManifestItem> getItemByType(const std::string& type) const override;
    std::shared_ptr<IManifestItem> getItem(int index) const;
    int itemsCount() const;

    // Starts the offline download of the page images and gives its progress
    // source; none when the book is downloaded, downloading or not ready. A
    // download that fails leaves the book as not downloaded (before its
    // progresser announces the failure), so it can be asked for again.
    std::shared_ptr<BookProgresser> download();

    // Releases the model and stops every load; nothing is announced after.
    void finalize() override;

protected:
    bool _checkXMLStructure(const XmlDocument& document) override;
    void _onLoaded() override;

private:
    void readTemplate(const XmlNode& root);
    void loadTOC();
    void handlerTOCInit(rt::Event& event);
    void handlerTOCFailed(BookEvent& event);
    void stopListeningToTOC();
    void handlerDownloaded(rt::Event& event);
    void handlerDownloadFailed(rt::Event& event);
    void dropProgresser();
    // Finalises and forgets whatever model was built.
    void dropModel();
    std::shared_ptr<Book> self();
    // Warning 10032 for a lookup that found nothing.
    void warnNotFound(const std::string& functionName, const std::string& value) const;

    std::shared_ptr<BookMetadata> _metadata;
    std::string _dir;
    std::string _isbn;
    std::optional<std::string> _file;
    std::shared_ptr<TOC> _toc;
    std::shared_ptr<Spine> _spine;
    std::vector<std::shared_ptr<ManifestItem>> _items;
    int _opened = 0;
    bool _downloaded;
    bool _downloading = false;
    std::shared_ptr<BookProgresser> _progresser;
    bool _isReady = false;
    std::optional<BookEvent::Reason> _buildFailure;

    // The first item of each id and href, the first guide reference of each
    // href and type: lookups and the binding of the spine stay linear.
    std::unordered_map<std::string, int> _indexOfID;
    std::unordered_map<std::string, int> _indexOfHref;
    std::unordered_map<std::string, XmlNode> _referenceOfType;
};
