/*
 * Holds the profile sessions for the books on the shelf and turns their progress into events. The
 * constructor builds a book session that asks for the shelf's ISBNs through a callback, and a page
 * session on top of it. Loading, saving, export and import all work on that one book session, and
 * its INIT is passed on as this object's own. The reading screen and the shelf are held weakly, so
 * neither is kept alive from here. After finalize the book session is gone: init does nothing and
 * save only sends its event.
 */
#include "app/_ProfileManager.h"

#include "app/EBook.h"
#include "app/ServiceRegistry.h"
#include "app/_Bookshelf.h"
#include "app/_Logger.h"
#include "content/Book.h"
#include "framework/content/IBookMetadata.h"
#include "framework/events/ProfileEvent.h"
#include "framework/logging/Level.h"
#include "framework/logging/Message.h"
#include "framework/platform/ILocal.h"
#include "preference/BookSession.h"
#include "preference/PaperSession.h"
#include "preference/ProfileExporter.h"
#include "preference/ProfileImporter.h"

_ProfileManager::_ProfileManager(std::shared_ptr<EBook> reader, std::weak_ptr<_Bookshelf> bookshelf)
    : reader_(reader), _bookshelf(std::move(bookshelf)) {
    // The callback captures the weak shelf pointer and not this, so it stays valid even if the
    // session outlives the manager. The list is built anew at each call, and a shelf that is gone
    // gives an empty one.
    _bookSession = std::make_shared<BookSession>([shelf = _bookshelf] { return shelfISBNs(shelf); });
    _paperSession = std::make_shared<PaperSession>(_bookSession);
    if (reader) reader->addEventListener(EBook::CLOSE, this, &_ProfileManager::handlerReaderClose);
}

_ProfileManager::~_ProfileManager() { finalize(); }

// The package ISBN of every book that became ready, in shelf order; a book
// whose package names none has no profile.
std::vector<std::string> _ProfileManager::shelfISBNs(const std::weak_ptr<_Bookshelf>& bookshelf) {
    std::vector<std::string> isbns;
    auto shelf = bookshelf.lock();
    if (!shelf) return isbns;
    for (int i = 0; i < shelf->booksCount(); ++i) {
        auto book = shelf->getBook(i);
        auto metadata = book ? book->metadata() : nullptr;
        auto isbn = metadata ? metadata->ISBN() : std::nullopt;
        if (isbn) {
            isbns.push_back(*isbn);
        } else if (logger) {
            logger->log(Message("The book names no ISBN: it has no profile.", Level::SEVERE,
                                CodeLocation("_ProfileManager", "init"), book ? book->dir() : ""));
        }
    }
    return isbns;
}

void _ProfileManager::init() {
    if (!_bookSession) return;
    if (local && local->platform() != WEB_APPLICATION)
        for (const std::string& isbn : shelfISBNs(_bookshelf)) _bookSession->createBookStructure(isbn);
    // Listening starts before the load, so an INIT sent during loadMetadatas itself is not missed.
    _bookSession->addEventListener(BookSession::INIT, this, &_ProfileManager::handlerSessionInit);
    _bookSession->loadMetadatas();
}

void _ProfileManager::handlerSessionInit(rt::Event&) {
    // The handler takes itself off, so one init leads to one INIT; a further init registers it
    // again.
    if (_bookSession) _bookSession->removeEventListener(BookSession::INIT, this, &_ProfileManager::handlerSessionInit);
    dispatchEvent(rt::Event(INIT));
}

void _ProfileManager::save() {
    if (_bookSession) _bookSession->saveMetadatas();
    dispatchEvent(ProfileEvent(ProfileEvent::SAVE));
}

std::shared_ptr<ProfileExporter> _ProfileManager::exportProfile(const std::string& isbn) {
    auto exporter = std::make_shared<ProfileExporter>(_bookSession);
    // SAVE goes out before the export begins, so its listeners get their turn first. Unlike save,
    // this does not call saveMetadatas.
    dispatchEvent(ProfileEvent(ProfileEvent::SAVE));
    exporter->exportProfile(isbn);
    return exporter;
}

std::shared_ptr<ProfileImporter> _ProfileManager::importProfile(const std::string& path) {
    // The reading screen has no windows yet, so no book is in view.
    auto importer = std::make_shared<ProfileImporter>(_bookSession, [] { return std::optional<std::string>(); });
    // The importer keeps this listener, so a shared pointer to itself inside the lambda would be a
    // cycle that is never freed. The owner pointer serves only as a key for removal and is never
    // dereferenced, which keeps it usable after the manager is gone.
    std::weak_ptr<ProfileImporter> weak = importer;
    std::weak_ptr<rt::EventDispatcher> manager = weak_from_this();
    const void* owner = this;
    importer->addEventListener(ProfileImporter::COMPLETE, rt::ListenerId{owner, "import"},
                               [weak, manager, owner](rt::Event&) {
                                   if (auto done = weak.lock()) done->removeListenersOf(owner);
                                   if (auto self = manager.lock()) self->dispatchEvent(rt::Event(CHANGE));
                               });
    importer->importProfile(path);
    return importer;
}

// Runs again from the destructor after an explicit call; by then both pointers are empty and
// nothing happens. The listeners come off first, so events sent while the session ends do not
// arrive here.
void _ProfileManager::finalize() {
    if (auto reader = reader_.lock()) reader->removeEventListener(EBook::CLOSE, this, &_ProfileManager::handlerReaderClose);
    reader_.reset();
    if (_bookSession) {
        _bookSession->removeListenersOf(this);
        _bookSession->finalize();
    }
    _bookSession.reset();
}

// Nothing to keep: the flow saves the profile when it leaves the reader.
void _ProfileManager::handlerReaderClose(rt::Event&) {}
