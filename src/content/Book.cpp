/*
 * Loading is a chain in which each step starts the next or ends in _fail: the definition leads to
 * the package, the package to the model, the model to its table of contents, and only the end of
 * the chain sets _isReady. buildModel fills the item list and the maps that later lookups go
 * through, and dropModel empties them together, so the indexes stay in step with the list. The
 * offline download is a separate state that needs a ready book, and the count of open windows is
 * independent of both.
 */
#include "content/Book.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "app/_PublishVariables.h"
#include "app/numberedMessage.h"
#include "content/BookMetadata.h"
#include "content/BookProgresser.h"
#include "content/ManifestItem.h"
#include "content/Needle.h"
#include "content/Paper.h"
#include "content/Spine.h"
#include "content/TOC.h"
#include "framework/content/GuideType.h"
#include "framework/content/IPage.h"
#include "framework/logging/Level.h"
#include "framework/logging/Message.h"
#include "framework/platform/ILocal.h"
#include "runtime/net/ErrorEvent.h"

namespace {

// Ahead of whoever follows the download: they find the book's state changed.
constexpr int BEFORE_FOLLOWERS = 1;

} // namespace

Book::Book(bool downloaded) : BookDocumentLoader(true), _downloaded(downloaded) {}

Book::~Book() {
    // The table of contents and a progresser may outlive the book in a
    // caller's hands.
    if (_toc) _toc->removeListenersOf(this);
    dropProgresser();
}

// A shared_ptr must already own the book, so this cannot be used from the constructor or on a book
// kept on the stack.
std::shared_ptr<Book> Book::self() { return std::static_pointer_cast<Book>(shared_from_this()); }

// --- Loading ---

void Book::loadFromDir(const std::string& folder, const std::string& isbn) {
    if (_finalized) return;
    _dir = folder;
    _isbn = isbn;
    _file.reset();
    _restart();
    if (!local) return _fail(BookEvent::Reason::Transfer, "no platform to send the request");
    load(local->getBookRequest(folder, isbn));
}

// A template passes on its root name alone, since readTemplate reports what it lacks. For a
// package the failure is announced here, before false is returned.
bool Book::_checkXMLStructure(const XmlDocument& document) {
    const XmlNode root = document.root();
    if (root && root.qualifiedName() == TEMPLATE_ROOT) return true;
    const bool complete =
        root ? _checkXPath(root, "metadata") && _checkXPath(root, "spine") : _warnXPath("Book", "_checkXMLStructure", ".metadata");
    if (!complete) _fail(BookEvent::Reason::Structure, "package document without metadata or spine");
    return complete;
}

// Runs for the definition and again for the package that readTemplate loads. The root name tells
// them apart, so a package arriving first is built directly.
void Book::_onLoaded() {
    const XmlNode root = _src.root();
    if (root && root.qualifiedName() == TEMPLATE_ROOT) return readTemplate(root);
    if (!buildModel(_src))
        return _fail(_buildFailure.value_or(BookEvent::Reason::Structure), "the package cannot be read");
    loadTOC();
}

void Book::readTemplate(const XmlNode& root) {
    const std::string ns = root.namespaceURI();
    // Kept apart from rootfile to tell two failures apart: no template with the wanted id, or one
    // that holds no rootfile. A matching template without a rootfile does not end the search, as a
    // later one may have it.
    bool named = false;
    XmlNode rootfile;
    for (const XmlNode& templates : root.children("templates", ns)) {
        for (const XmlNode& format : templates.children("template", ns)) {
            if (!format.hasAttribute("id") || format.attribute("id") != _PublishVariables::sourceExtension()) continue;
            named = true;
            for (const XmlNode& rootfiles : format.children("rootfiles", ns))
                if ((rootfile = rootfiles.child("rootfile", ns))) break;
            if (rootfile) break;
        }
        if (rootfile) break;
    }
    std::string error;
    if (!rootfile)
        error = named ? "no rootfiles/rootfile in the template" : "no template of id " + _PublishVariables::sourceExtension();
    else if (!rootfile.hasAttribute("full-path"))
        error = "no full-path on the rootfile";
    if (!error.empty()) {
        if (logger) logger->log("Book._onLoaded xpath error:", _dir, error);
        return _fail(BookEvent::Reason::Template, error);
    }
    // Set before the load, so file() and the warnings that quote it name the package from here on;
    // loadFromDir had emptied it.
    _file = local ? local->validatePath(_dir + rootfile.attribute("full-path")) : _dir + rootfile.attribute("full-path");
    ApiRequest package;
    package.url = *_file;
    // A reply ending the session ends only the session of the definition.
    package.session = _url ? _url->session : 0;
    load(package);
}

bool Book::buildModel(const XmlDocument& package) {
    _buildFailure.reset();
    // A rebuild starts from nothing: emplace below keeps existing entries, so leftover maps would
    // point into the old item list.
    dropModel();
    const XmlNode root = package.root();
    const std::string ns = root.namespaceURI();
    const XmlNode metadata = root.child("metadata", ns);
    const XmlNode spine = root.child("spine", ns);
    if (!metadata || !spine) {
        const std::string name = root ? root.qualifiedName() : "";
        _warnXPath("Book", "buildModel", name + (metadata ? ".spine" : ".metadata"));
        _buildFailure = BookEvent::Reason::Structure;
        return false;
    }
    auto book = self();
    _metadata = std::make_shared<BookMetadata>(metadata);

    // Needed only while the items are made, to pair each with its guide reference; the map by type
    // is a member because getItemByType uses it later.
    std::unordered_map<std::string, XmlNode> referenceOfHref;
    for (const XmlNode& reference : root.child("guide", ns).children("reference", ns)) {
        if (reference.hasAttribute("href")) referenceOfHref.emplace(reference.attribute("href"), reference);
        if (reference.hasAttribute("type")) _referenceOfType.emplace(reference.attribute("type"), reference);
    }
    const std::vector<XmlNode> items = root.child("manifest", ns).children("item", ns);
    _items.reserve(items.size());
    _indexOfID.reserve(items.size());
    _indexOfHref.reserve(items.size());
    for (const XmlNode& item : items) {
        // The position the item is about to take. An item repeating an id or href still gets its
        // place, so getItem reaches it by index while the lookups give the first.
        const int index = static_cast<int>(_items.size());
        XmlNode reference;
        if (item.hasAttribute("href")) {
            const std::string href = item.attribute("href");
            if (auto found = referenceOfHref.find(href); found != referenceOfHref.end()) reference = found->second;
            _indexOfHref.emplace(href, index);
        }
        if (item.hasAttribute("id")) _indexOfID.emplace(item.attribute("id"), index);
        // Whatever the guide does not name, or names as the cover, is a page image.
        if (!reference || reference.attribute("type") == GuideType::COVER)
            _items.push_back(XMLBase::make<Paper>(item, book, reference));
        else
            _items.push_back(XMLBase::make<ManifestItem>(item, book, reference));
    }

    // Built after the items and their indexes, because the spine binds to them through the book.
    _spine = Spine::build(spine, book);
    _toc = std::make_shared<TOC>(book);

    // One page with a paper is enough. Without one the model stays in place until the next build
    // or finalize, but the book does not become ready.
    for (int i = 0; i < _spine->pagesCount(); ++i)
        if (_spine->getPage(i)->paper()) return true;
    if (logger)
        logger->log(Message("No spine entry names a paper: the book cannot be shown.", Level::SEVERE,
                            CodeLocation("Book", "buildModel"), _dir));
    _buildFailure = BookEvent::Reason::NoPages;
    return false;
}

void Book::loadTOC() {
    auto item = getItemByType(GuideType::NCX);
    // A guide without this type, or one whose href matches no manifest item, costs a logged
    // warning and not the load: the book is ready without a loaded table of contents.
    if (!item) {
        _isReady = true;
        return _announceReady();
    }
    // Both listeners are in place before the load starts, so even an immediate outcome is heard.
    _toc->addEventListener(INIT, this, &Book::handlerTOCInit);
    _toc->addEventListener(BookEvent::LOAD_FAILED, this, &Book::handlerTOCFailed);
    _toc->load(rt::Request(pagesDir() + item->href()));
}

void Book::handlerTOCInit(rt::Event&) {
    stopListeningToTOC();
    // Set before the announcement, because a listener may call download() at once and that refuses
    // a book not ready.
    _isReady = true;
    _announceReady();
}

void Book::handlerTOCFailed(BookEvent& event) {
    stopListeningToTOC();
    // The reason and the shown flag are passed on unchanged, so the book's listeners learn the
    // cause from the table of contents.
    _fail(event.reason, "table of contents: " + event.detail, event.shown);
}

void Book::stopListeningToTOC() {
    if (!_toc) return;
    _toc->removeEventListener(INIT, this, &Book::handlerTOCInit);
    _toc->removeEventListener(BookEvent::LOAD_FAILED, this, &Book::handlerTOCFailed);
}

// --- The model ---

std::shared_ptr<IBookMetadata> Book::metadata() const { return _metadata; }

std::shared_ptr<ITOC> Book::toc() const { return _toc; }

std::shared_ptr<ISpine> Book::spine() const { return _spine; }

void Book::open() { ++_opened; }

void Book::close() {
    // A close without an open is ignored, so the count cannot go below zero. With two windows open
    // the first close takes it from 2 to 1 and the second to 0, where the cursor is reset.
    if (_opened == 0) return;
    // A second window on the book keeps its page.
    if (--_opened == 0 && _spine)
        if (auto needle = _spine->needle()) needle->reset();
}

void Book::warnNotFound(const std::string& functionName, const std::string& value) const {
    if (logger)
        logger->log(numberedMessage("10032", Level::WARNING, CodeLocation("Book", functionName), _file, {value}));
}

std::shared_ptr<IManifestItem> Book::getItemById(const std::string& id) const {
    auto found = _indexOfID.find(id);
    if (found == _indexOfID.end()) {
        warnNotFound("getItemById", "id:" + id);
        return nullptr;
    }
    return getItem(found->second);
}

std::shared_ptr<IManifestItem> Book::getItemByHref(const std::string& href) const {
    auto found = _indexOfHref.find(href);
    if (found == _indexOfHref.end()) {
        warnNotFound("getItemByHref", "href:" + href);
        return nullptr;
    }
    return getItem(found->second);
}

// Goes from type to href to item, so null can come from either step; the logged warning shows
// which one found nothing.
std::shared_ptr<IManifestItem> Book::getItemByType(const std::string& type) const {
    auto found = _referenceOfType.find(type);
    if (found == _referenceOfType.end()) {
        warnNotFound("getItemByType", "type:" + type);
        return nullptr;
    }
    return getItemByHref(found->second.attribute("href"));
}

std::shared_ptr<IManifestItem> Book::getItem(int index) const {
    const int count = static_cast<int>(_items.size());
    // With no items the reported range is 0 to -1 and every index is refused.
    if (index < 0 || index >= count) {
        _warnOutOfRange("Book", "getItem", index, 0, count - 1);
        return nullptr;
    }
    return _items[static_cast<size_t>(index)];
}

int Book::itemsCount() const {
    if (_items.empty()) _emptyAccess();
    return static_cast<int>(_items.size());
}

// --- Offline download ---

std::shared_ptr<BookProgresser> Book::download() {
    if (_downloaded || _downloading || !_isReady) return nullptr;
    _downloading = true;
    _progresser = std::make_shared<BookProgresser>();
    const rt::ListenOptions first{false, BEFORE_FOLLOWERS};
    _progresser->addEventListener(BookProgresser::COMPLETE, this, &Book::handlerDownloaded, first);
    _progresser->addEventListener(rt::ErrorEvent::IO_ERROR, this, &Book::handlerDownloadFailed, first);
    // Held locally because the handlers empty _progresser if the download ends within the call;
    // the caller still gets the object.
    auto progresser = _progresser;
    progresser->download(self());
    return progresser;
}

void Book::handlerDownloaded(rt::Event&) {
    dropProgresser();
    _downloading = false;
    // The state is complete before the event goes out, so a listener that asks downloaded() gets
    // true.
    _downloaded = true;
    dispatchEvent(rt::Event(DOWNLOADED));
}

// The book announces nothing itself here; followers hear of the failure from the progresser, after
// this handler has made a new download possible.
void Book::handlerDownloadFailed(rt::Event&) {
    dropProgresser();
    _downloading = false;
}

void Book::dropProgresser() {
    if (!_progresser) return;
    _progresser->removeListenersOf(this);
    // Whoever still holds it keeps it; the book no longer does.
    _progresser.reset();
}

// --- Release ---

void Book::finalize() {
    // A running download is finalised here, whereas the destructor only lets go of it. This must
    // come before dropProgresser, which clears the pointer.
    if (_progresser) _progresser->finalize();
    dropProgresser();
    _downloading = false;
    BookDocumentLoader::finalize();
    _dir.clear();
    dropModel();
}

// Each part is finalised before its pointer is dropped, because a caller may still hold one
// obtained from metadata(), spine() or getItem(). The null checks let this run before the first
// build and more than once.
void Book::dropModel() {
    stopListeningToTOC();
    _isReady = false;
    if (_metadata) _metadata->finalize();
    _metadata.reset();
    if (_spine) _spine->finalize();
    _spine.reset();
    if (_toc) _toc->finalize();
    _toc.reset();
    for (const auto& item : _items) item->finalize();
    _items.clear();
    _indexOfID.clear();
    _indexOfHref.clear();
    _referenceOfType.clear();
}
