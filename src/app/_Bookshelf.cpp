/*
 * Loads the bookshelf definition and then its books one after another, and announces INIT once
 * each entry is either ready or left out. load starts the transfer, handlerComplete parses and
 * filters the reply, and startBooks begins a chain in which bookDone for one book starts the next.
 * _complete is both the number of finished entries and the index of the one now loading. _books
 * follows the positions in the definition, while _ready holds just the usable books, which the
 * lookups return. After finalize the handlers ignore late events.
 */
#include "app/_Bookshelf.h"

#include "app/BookFilter.h"
#include "app/ServiceRegistry.h"
#include "app/_Config.h"
#include "app/_Debug.h"
#include "app/_Logger.h"
#include "app/numberedMessage.h"
#include "content/Book.h"
#include "framework/content/IBookMetadata.h"
#include "framework/events/BookEvent.h"
#include "framework/events/ProgresserEvent.h"
#include "framework/logging/Level.h"
#include "framework/logging/Message.h"
#include "framework/net/Progresser.h"
#include "framework/net/SessionMask.h"
#include "framework/net/XMLLoader.h"
#include "framework/platform/ILocal.h"
#include "net/UPreloader.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/NetLoader.h"

namespace {

constexpr const char* CLASS = "_Bookshelf";
constexpr const char* IO_ERROR_TEXT = "Bookshelf IO error. File not found or access deined.";
constexpr const char* SECURITY_ERROR_TEXT =
    "Bookshelf Security error. Content of the local-file sandbox tried to load content of the network "
    "sandbox, or content of the network sandbox tried to load content of the local-file sandbox.";
// After the loader's own handling of a book's document, which starts the next.
constexpr int AFTER_LOADER = -1;

} // namespace

_Bookshelf::_Bookshelf() : _loader(std::make_shared<rt::NetLoader>(rt::NetLoader::DataFormat::Text)) {}

// The loader and the books are shared objects that may outlive the shelf, so the listeners that
// point back to it are taken off here.
_Bookshelf::~_Bookshelf() {
    _loader->removeListenersOf(this);
    for (const auto& book : _books)
        if (book) stopListening(*book);
}

// --- The definition ---

void _Bookshelf::load(const ApiRequest& request, std::optional<std::vector<std::string>> filterBooks) {
    if (finalized_) return;
    _url = request;
    _filterBooks = std::move(filterBooks);
    // Read before the books start, because startBook asks this list whether a book is already
    // downloaded.
    if (local) _downloadedList = DownloadList::read(local->workingDirectory());
    _loader->addEventListener(rt::NetLoader::COMPLETE, this, &_Bookshelf::handlerComplete);
    for (const char* type : {rt::ErrorEvent::IO_ERROR, rt::ErrorEvent::SECURITY_ERROR})
        _loader->addEventListener(type, this, &_Bookshelf::handlerTransferError);
    _loader->load(request);
}

void _Bookshelf::handlerTransferError(rt::ErrorEvent& event) {
    // load adds these listeners again for the next transfer, so each transfer takes them off when
    // it ends.
    _loader->removeListenersOf(this);
    if (finalized_ || !_url) return;
    const bool security = event.type() == rt::ErrorEvent::SECURITY_ERROR;
    if (debug)
        debug->throwError(Message(security ? SECURITY_ERROR_TEXT : IO_ERROR_TEXT, Level::SEVERE,
                                  CodeLocation(CLASS, "load"), maskSessionID(_url->effectiveUrl())));
}

void _Bookshelf::handlerComplete(rt::Event&) {
    _loader->removeListenersOf(this);
    if (finalized_ || !_url) return;
    // A listener of the events sent from here may drop the last outside reference; this one keeps
    // the shelf alive until the method returns.
    auto keep = shared_from_this();
    const XmlParseResult parsed = XmlDocument::parse(_loader->data());
    // A refused reply has logged its errors; the load ends here.
    if (local && !local->parseResult(parsed, _url->session)) return;
    // Without a local object the check above is skipped, so a document that cannot be parsed is
    // first noticed here.
    if (!parsed.ok()) {
        XMLLoader::reportParseError(*this, CodeLocation(CLASS, "_parseXML"), maskSessionID(_url->effectiveUrl()));
        return;
    }
    XmlDocument definition = *parsed.document;
    // An empty filter list counts as no filter and leaves the whole shelf. Filtering has to come
    // before startBooks, which takes the number of books from the result.
    if (_filterBooks && !_filterBooks->empty()) definition = BookFilter::apply(definition, *_filterBooks);
    _src = definition;
    const std::string root = local ? local->serverRoot() : "";
    const std::string dir = _src.root().attribute("dir");
    _dir = local ? local->validatePath(root + dir) : root + dir;
    // The shelf's own structure check accepts every document.
    startBooks();
}

// --- The books ---

void _Bookshelf::startBooks() {
    // With three books the total is 4: the definition brings the count to 1, and each finished
    // book, ready or left out, adds one.
    _count = static_cast<int>(_src.root().child("books").children("book").size());
    // One step, the definition, counted before the part is registered.
    _progresser = std::make_shared<Progresser>(_count + 1);
    countStep();
    if (preloader) preloader->addByProgresser("bookshelf", _progresser);
    // Filled with empty pointers first, so that startBook can store each book at its index in the
    // definition.
    _books.assign(static_cast<size_t>(_count), nullptr);
    _complete = 0;
    // With no book there is no bookDone to send INIT, so it is sent here.
    if (_count == 0) {
        dispatchEvent(rt::Event(INIT));
        return;
    }
    startBook(0);
}

// The listeners go on before loadFromDir, so that an event sent during that call is not missed.
// DOWNLOADED matters only for a book that is not on the download list yet.
void _Bookshelf::startBook(int index) {
    const XmlNode entry = getDescXML(index);
    const std::string isbn = entry.attribute("isbn");
    const bool downloaded = _downloadedList.contains(isbn);
    auto book = std::make_shared<Book>(downloaded);
    _books[static_cast<size_t>(index)] = book;
    if (!downloaded) book->addEventListener(Book::DOWNLOADED, this, &_Bookshelf::handlerBookDownloaded);
    book->addEventListener(Book::INIT, this, &_Bookshelf::handlerBookInit);
    book->addEventListener(BookEvent::LOAD_FAILED, this, &_Bookshelf::handlerBookFailed);
    book->addEventListener(rt::NetLoader::COMPLETE, this, &_Bookshelf::handlerBookDocument,
                           rt::ListenOptions{false, AFTER_LOADER});
    // No separator is added between the two parts: a _dir ending in "shelf/" and an entry's "b1/"
    // give "shelf/b1/".
    book->loadFromDir(_dir + entry.attribute("dir"), isbn);
}

// DOWNLOADED stays attached, since a book may be downloaded long after it has loaded.
void _Bookshelf::stopListening(Book& book) {
    book.removeEventListener(Book::INIT, this, &_Bookshelf::handlerBookInit);
    book.removeEventListener(BookEvent::LOAD_FAILED, this, &_Bookshelf::handlerBookFailed);
    book.removeEventListener(rt::NetLoader::COMPLETE, this, &_Bookshelf::handlerBookDocument);
}

void _Bookshelf::handlerBookInit(rt::Event&) {
    if (finalized_) return;
    auto keep = shared_from_this();
    bookDone(true);
}

void _Bookshelf::handlerBookFailed(BookEvent& event) {
    if (finalized_) return;
    auto keep = shared_from_this();
    // Books load one at a time, so _complete is the index of the failed one. It has to be read
    // before bookDone moves it on.
    auto& book = _books[static_cast<size_t>(_complete)];
    const std::string isbn = book ? book->isbn() : "";
    if (debug)
        debug->throwError(Message("Book[" + isbn + "] cannot be read (" + BookEvent::describe(event.reason) +
                                      ") and is left out of the bookshelf.",
                                  Level::SEVERE, CodeLocation(CLASS, "handlerBookFailed"), isbn));
    bookDone(false);
}

// A document of the book now loading is in and the next one asked for.
void _Bookshelf::handlerBookDocument(rt::Event&) {
    if (finalized_ || !_progresser) return;
    // Zero steps send a PROGRESS event but leave the count alone, since a book counts as one step
    // however many documents it loads.
    countStep(0);
}

// If the second of three entries fails, _books ends as first, empty, third and _ready as first,
// third, so getBook(1) gives the third entry's book.
void _Bookshelf::bookDone(bool ready) {
    const int index = _complete;
    auto book = _books[static_cast<size_t>(index)];
    if (book) stopListening(*book);
    if (ready) {
        _ready.push_back(book);
    } else {
        ++_skipped;
        // Nothing of a book left out stays: its cursor, its listeners.
        if (book) {
            book->removeListenersOf(this);
            book->finalize();
        }
        _books[static_cast<size_t>(index)].reset();
    }
    ++_complete;
    // The next book asks first, so that its own time limit is set before the
    // step renews the shelf's.
    if (_complete < _count) startBook(_complete);
    // Starting the next book may run listeners that finalize the shelf. That drops _progresser,
    // which the next step would use.
    if (finalized_) return;
    countStep();
    if (_progresser->progressLoaded() == _progresser->progressTotal()) dispatchEvent(rt::Event(INIT));
}

void _Bookshelf::countStep(double steps) {
    _progresser->updateProgress(steps);
    dispatchEvent(ProgresserEvent(ProgresserEvent::PROGRESS, steps, _progresser->progressLoaded(),
                                  _progresser->progressTotal()));
}

// --- Lookups ---

std::shared_ptr<Book> _Bookshelf::getBook(int index) const {
    // The index is a position in _ready, so it can differ from the one getDescXML takes once an
    // entry has been left out.
    if (index < 0 || index >= booksCount()) {
        if (logger)
            logger->log(numberedMessage("10007", Level::WARNING, CodeLocation(CLASS, "getBook"), std::nullopt,
                                        {index, 0, booksCount() - 1}));
        return nullptr;
    }
    return _ready[static_cast<size_t>(index)];
}

// Only ready books are searched, so one that failed or is still loading is reported as missing.
std::shared_ptr<Book> _Bookshelf::getBookByISBN(const std::string& isbn) const {
    for (const auto& book : _ready)
        if (book->isbn() == isbn) return book;
    if (debug)
        debug->throwError(Message("No book of isbn[" + isbn + "] on the bookshelf.", Level::SEVERE,
                                  CodeLocation(CLASS, "getBookByISBN"), isbn));
    return nullptr;
}

XmlNode _Bookshelf::getDescXML(int index) const {
    // With no definition loaded the list is empty, so whatever the index, the answer is a warning
    // and an empty node.
    const std::vector<XmlNode> entries = _src.isNull() ? std::vector<XmlNode>() : _src.root().child("books").children("book");
    const int count = static_cast<int>(entries.size());
    if (index < 0 || index >= count) {
        if (logger)
            logger->log(numberedMessage("10007", Level::WARNING, CodeLocation(CLASS, "getDescXML"), std::nullopt,
                                        {index, 0, count - 1}));
        return XmlNode();
    }
    // A definition naming one ISBN twice gives the first entry both times.
    const std::string isbn = entries[static_cast<size_t>(index)].attribute("isbn");
    // For the ISBNs A, B, A, index 2 returns entry 0, so startBook(2) loads from the first entry's
    // directory again.
    for (const XmlNode& entry : entries)
        if (entry.attribute("isbn") == isbn) return entry;
    return XmlNode();
}

std::string _Bookshelf::dir() const {
    if (_src.isNull()) _emptyAccess();
    return _dir;
}

void _Bookshelf::_emptyAccess() const {
    if (debug) debug->throwError(Message("Access empty source error.", Level::SEVERE, CodeLocation(CLASS, "_emptyAccess")));
}

// --- The download list ---

void _Bookshelf::handlerBookDownloaded(rt::Event& event) {
    auto* book = dynamic_cast<Book*>(event.target());
    if (!book) return;
    book->removeEventListener(Book::DOWNLOADED, this, &_Bookshelf::handlerBookDownloaded);
    if (finalized_) return;
    auto metadata = book->metadata();
    const std::string isbn = metadata ? metadata->ISBN().value_or("") : "";
    if (!_downloadedList.add(isbn)) {
        if (logger)
            logger->log(Message("Not an ISBN: the download list is left as it is.", Level::SEVERE,
                                CodeLocation(CLASS, "_saveDownloadINC"), isbn));
        return;
    }
    _saveDownloadINC();
}

void _Bookshelf::_saveDownloadINC() {
    // Without a local object there is no folder to write to: the list changes in memory only, and
    // nothing is logged.
    if (!local || _downloadedList.save(local->workingDirectory())) return;
    if (logger)
        logger->log(Message("The download list cannot be written.", Level::SEVERE, CodeLocation(CLASS, "_saveDownloadINC"),
                            DownloadList::FILE_NAME));
}

// --- Release ---

void _Bookshelf::finalize() {
    // Set first, so that a handler called while the rest is being released returns at once.
    finalized_ = true;
    _loader->removeListenersOf(this);
    // Closed only after its listeners are off, so nothing the loader sends while closing reaches
    // the shelf.
    _loader->close();
    for (auto& book : _books) {
        if (!book) continue;
        // Unlike stopListening, this takes off the DOWNLOADED listener too.
        book->removeListenersOf(this);
        book->finalize();
    }
    _books.clear();
    _ready.clear();
    _src = XmlDocument();
    _url.reset();
    _progresser.reset();
}
