/*
 * Fetches one XML profile per book, holds them in _metadatas by ISBN, and uploads those marked as
 * loaded. Each request puts a MetadataLoader in _loaders; its first outcome goes to
 * handlerOutcome, where documentOf checks a reply and the result, or a fresh document, is stored.
 * Reads and edits work on the stored document through its nodes, so a save sends whatever they
 * left there. The session must be owned by a shared_ptr while replies arrive.
 */
#include "preference/BookSession.h"

#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "app/numberedMessage.h"
#include "content/LocalBookPaths.h"
#include "framework/logging/Level.h"
#include "framework/logging/Message.h"
#include "framework/platform/ILocal.h"
#include "framework/platform/IUploader.h"
#include "preference/MetadataLoader.h"
#include "runtime/io/Files.h"
#include "runtime/net/ErrorEvent.h"

namespace {

constexpr const char* CLASS = "BookSession";
constexpr const char* ROOT = "book";
constexpr const char* PAGES = "pages";

void severe(const std::string& functionName, const std::string& text, const std::string& isbn) {
    if (logger) logger->log(Message(text, Level::SEVERE, CodeLocation(CLASS, functionName), isbn));
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

} // namespace

BookSession::BookSession(ShelfISBNs shelf) : _shelf(std::move(shelf)) {}

// The loaders' listeners hold a bare pointer to the session, so they must be detached before it
// goes.
BookSession::~BookSession() { finalize(); }

XmlDocument BookSession::freshDocument(const std::string& isbn) {
    XmlDocument document = XmlDocument::create(ROOT);
    document.root().setAttribute("isbn", isbn);
    document.root().appendElement(PAGES);
    return document;
}

void BookSession::createBookStructure(const std::string& isbn) {
    if (!local) return;
    const std::string working = local->workingDirectory();
    const auto folder = LocalBookPaths::isbnFolder(working, isbn);
    if (!folder || !rt::Files::createFolderInside(working, *folder))
        severe("createBookStructure", "The book's folder cannot be made.", isbn);
}

// --- Loading ---

void BookSession::loadMetadatas() {
    if (_finalized) return;
    const std::vector<std::string> isbns = _shelf ? _shelf() : std::vector<std::string>();
    // Both counters are set before the first request, because without a platform service each
    // request ends inside the call and counts at once.
    _completeCount = 0;
    _expected = static_cast<int>(isbns.size());
    if (isbns.empty()) {
        dispatchEvent(rt::Event(INIT));
        return;
    }
    for (const std::string& isbn : isbns) request(isbn, false);
}

void BookSession::reloadMetadata(const std::string& isbn) {
    if (_finalized) return;
    request(isbn, true);
}

void BookSession::request(const std::string& isbn, bool reload) {
    auto loader = std::make_shared<MetadataLoader>(isbn);
    // The map owns the loader while it runs. It must be entered before the early exit below, since
    // handlerOutcome ignores a loader it cannot find.
    _loaders[loader.get()] = {loader, reload};
    MetadataLoader* key = loader.get();
    // The listener captures the bare key: a shared pointer there would make the loader own itself.
    // Naming the session as listener owner lets removeListenersOf detach them together.
    auto on = [this, key](const char* type, Outcome outcome) {
        key->addEventListener(type, rt::ListenerId{this, type}, [this, key, outcome](rt::Event&) {
            handlerOutcome(*key, outcome);
        });
    };
    on(rt::NetLoader::COMPLETE, Outcome::Reply);
    on(rt::ErrorEvent::IO_ERROR, Outcome::InputError);
    on(rt::ErrorEvent::SECURITY_ERROR, Outcome::InputError);
    on(MetadataLoader::TIMEOUT, Outcome::Timeout);
    if (!local) return handlerOutcome(*key, Outcome::InputError);
    loader->load(local->getLoadProfileRequest(isbn, METADATA_FILE));
}

// The first outcome of each request counts; the loader is dropped with it.
void BookSession::handlerOutcome(MetadataLoader& loader, Outcome outcome) {
    auto pending = _loaders.find(&loader);
    if (pending == _loaders.end() || _finalized) return;
    // A reply that ends the login session finalises the session on the way.
    auto keep = shared_from_this();
    // A copy of the pair, so held keeps the loader alive once the map entry is gone; the listener
    // running now belongs to that loader.
    const auto [held, reload] = pending->second;
    _loaders.erase(pending);
    held->removeListenersOf(this);
    const std::string isbn = held->id();

    std::optional<XmlDocument> document;
    if (outcome == Outcome::Reply) {
        document = documentOf(*held);
        if (_finalized) return;
    } else if (outcome == Outcome::InputError) {
        severe("loadMetadatas", "Loading Book Profile IO Error.", isbn);
    } else {
        severe("loadMetadatas", reload ? "Reloading Book Profile timeout." : "Loading Book Profile timeout.", isbn);
    }
    // Say the first load fails: a fresh document goes in with loaded false. A reload that works
    // replaces it and sets true, and a later failed reload finds the entry and leaves it alone.
    if (document)
        _metadatas[isbn] = {*document, true};
    else if (!_metadatas.count(isbn))
        _metadatas[isbn] = {freshDocument(isbn), false};

    // Reloads stay out of the count; otherwise one finishing during start-up could bring INIT
    // before the whole shelf had answered.
    if (reload) {
        dispatchEvent(rt::Event(COMPLETE));
        return;
    }
    // With a shelf of three, the third outcome makes 3 equal 3 and sends INIT, whether the loads
    // worked or not.
    if (++_completeCount == _expected) dispatchEvent(rt::Event(INIT));
}

// Checks the reply in order: empty body, the platform's check, parsing, root name, ISBN. An empty
// body ends it early with a fresh document that counts as loaded. A failed check returns none, and
// handlerOutcome then keeps the stored document or puts in a fresh one that is not loaded.
std::optional<XmlDocument> BookSession::documentOf(const MetadataLoader& loader) const {
    const std::string& body = loader.data();
    const std::string& isbn = loader.id();
    // Nothing stored yet: the fresh document is the user's profile.
    if (blank(body)) return freshDocument(isbn);
    const XmlParseResult parsed = XmlDocument::parse(body);
    // The check has logged the server's errors.
    if (local && !local->parseResult(parsed, loader.session())) return std::nullopt;
    if (!parsed.ok()) {
        const CodeLocation location(CLASS, "loadMetadatas");
        if (debug)
            debug->throwError(messageManager && messageManager->hasContent()
                                  ? numberedMessage("10003", Level::SEVERE, location, isbn)
                                  : Message("XML data parsing error.", Level::SEVERE, location, isbn));
        return std::nullopt;
    }
    XmlDocument document = *parsed.document;
    XmlNode root = document.root();
    if (!root || root.name() != ROOT) {
        severe("loadMetadatas", "Book Profile is not a book document.", isbn);
        return std::nullopt;
    }
    if (!root.hasAttribute("isbn")) {
        root.setAttribute("isbn", isbn);
    } else if (root.attribute("isbn") != isbn) {
        severe("loadMetadatas", "Book Profile names another isbn[" + root.attribute("isbn") + "].", isbn);
        return std::nullopt;
    }
    // PaperSession looks for its page entries under this element and stores nothing when it is
    // missing.
    if (!root.child(PAGES)) root.appendElement(PAGES);
    return document;
}

// --- Saving ---

void BookSession::saveMetadatas() {
    if (_finalized || !local) return;
    for (const auto& [isbn, metadata] : _metadatas)
        if (metadata.loaded) local->uploadBookMetadata(isbn, metadata.document.markup(), METADATA_FILE);
}

std::shared_ptr<IUploader> BookSession::saveMetadataToFile(const std::string& isbn) {
    auto found = _metadatas.find(isbn);
    if (_finalized || !local || found == _metadatas.end() || !found->second.loaded) return nullptr;
    return local->uploadBookMetadata(isbn, found->second.document.markup(), METADATA_FILE);
}

// --- Reading and changing ---

bool BookSession::isMetadataLoaded(const std::string& isbn) const {
    auto found = _metadatas.find(isbn);
    return found != _metadatas.end() && found->second.loaded;
}

std::vector<XmlNode> BookSession::loadMetadata(const std::string& key, const std::string& isbn) const {
    auto found = _metadatas.find(isbn);
    if (found == _metadatas.end()) return {};
    // These nodes belong to the stored document, so PaperSession's edits through them reach the
    // next save.
    return found->second.document.root().children(key);
}

void BookSession::saveMetadata(const std::string& key, const std::string& isbn, const XmlNode& value) {
    if (XmlNode root = rootOf(isbn)) storeChild(root, key, value);
}

void BookSession::saveMetadata(const std::string& key, const std::string& isbn, const std::string& text) {
    if (XmlNode root = rootOf(isbn)) storeChild(root, key, text);
}

XmlNode BookSession::rootOf(const std::string& isbn) const {
    // An unknown ISBN gives an empty node, which tests false, so the callers skip the store after
    // the error is logged.
    auto found = _metadatas.find(isbn);
    if (found != _metadatas.end()) return found->second.document.root();
    severe("saveMetadata", "No Book Profile for this isbn.", isbn);
    return XmlNode();
}

// The first child of that name, the others removed; none when there is none.
XmlNode BookSession::childSlot(XmlNode& parent, const std::string& key) {
    std::vector<XmlNode> children = parent.children(key);
    // With three children of that name, the second and third go and the first is returned. The
    // list was taken beforehand, so removing does not disturb the loop.
    for (size_t i = 1; i < children.size(); ++i) parent.removeChild(children[i]);
    return children.empty() ? XmlNode() : children.front();
}

void BookSession::storeChild(XmlNode& parent, const std::string& key, const XmlNode& value) {
    XmlNode first = childSlot(parent, key);
    // The document's own element, changed in place, is already stored.
    if (first && first == value) return;
    // Replacing keeps the element's place among its siblings; appending is for a key not stored
    // yet.
    if (first)
        parent.replaceChild(first, value);
    else
        parent.appendCopy(value);
}

void BookSession::storeChild(XmlNode& parent, const std::string& key, const std::string& text) {
    XmlNode first = childSlot(parent, key);
    (first ? first : parent.appendElement(key)).setText(text);
}

// --- Release ---

void BookSession::finalize() {
    _finalized = true;
    // Moved out first, so the loop walks a list that nothing else changes. A second call finds it
    // empty, which lets the destructor follow an explicit finalize.
    auto loaders = std::move(_loaders);
    _loaders.clear();
    for (auto& [key, pending] : loaders) {
        pending.first->removeListenersOf(this);
        pending.first->stop();
    }
}
