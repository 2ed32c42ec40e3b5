#pragma once

#include "framework/core/IObject.h"
#include "framework/utils/XmlDocument.h"
#include "runtime/core/EventDispatcher.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IUploader;
class MetadataLoader;

// The profile documents of the shelf's books, one per ISBN, kept in memory
// for the login session: loaded from the server at start-up, read and
// changed by key, and sent back by `saveMetadatas`.
//
// Only a document that loaded is ever sent, so a fresh document never
// replaces the server's copy. It loaded when the reply passed the common
// check and parsed with the root `book` (one without `isbn` takes the ISBN
// asked for; one naming another ISBN did not load), or when the body was
// empty (nothing stored yet). Any other outcome (a refused, malformed or
// non-`book` reply, an input error, the 60 s time-out) stores a fresh
// document that is not loaded, and `reloadMetadata` may load it later; a
// failed reload keeps the document stored and its edits. A document is
// always sent under the ISBN it was loaded for. After `finalize`, late
// replies and timers change nothing.
class BookSession : public rt::EventDispatcher, public IObject {
public:
    static constexpr const char* METADATA_FILE = ".metadata";
    static constexpr const char* INIT = "init";
    static constexpr const char* COMPLETE = "complete";

    // The ISBNs of the shelf's books, in shelf order.
    using ShelfISBNs = std::function<std::vector<std::string>()>;

    explicit BookSession(ShelfISBNs shelf);
    ~BookSession() override;

    // The book's own folder in the working folder; an existing one is kept,
    // a name with anything but ISBN characters refused (logged).
    void createBookStructure(const std::string& isbn);
    // Requests every shelf book's document at once; "init" when all have
    // answered, at once for an empty shelf.
    void loadMetadatas();
    // Requests that book's document again; "complete" when it has answered.
    void reloadMetadata(const std::string& isbn);
    // Sends every document that loaded; returns at once.
    void saveMetadatas();
    // Sends that book's document; none when it did not load (or there is none).
    std::shared_ptr<IUploader> saveMetadataToFile(const std::string& isbn);

    // Whether the book's document loaded, so that edits to it can be kept.
    bool isMetadataLoaded(const std::string& isbn) const;
    // The children of the book's `book` element named by the key, the
    // document's own elements, in document order; empty when there is none.
    std::vector<XmlNode> loadMetadata(const std::string& key, const std::string& isbn) const;
    // Stores the value as the child named by the key: in place of the first
    // such child (any further ones removed), else appended last. An element
    // is stored as a copy; read it back with loadMetadata before changing it.
    void saveMetadata(const std::string& key, const std::string& isbn, const XmlNode& value);
    // The same with a text, which becomes the content of that child.
    void saveMetadata(const std::string& key, const std::string& isbn, const std::string& text);
    // A document with `book`, the ISBN and an empty `pages`.
    static XmlDocument freshDocument(const std::string& isbn);
    // How saveMetadata stores a value under a key, for any parent element.
    static void storeChild(XmlNode& parent, const std::string& key, const XmlNode& value);
    static void storeChild(XmlNode& parent, const std::string& key, const std::string& text);

    // Stops every request; nothing is loaded or announced afterwards.
    void finalize() override;

private:
    struct Metadata {
        XmlDocument document;
        bool loaded = false;
    };
    enum class Outcome { Reply, InputError, Timeout };

    void request(const std::string& isbn, bool reload);
    void handlerOutcome(MetadataLoader& loader, Outcome outcome);
    // The document a reply gives; none when the load failed (reported).
    std::optional<XmlDocument> documentOf(const MetadataLoader& loader) const;
    XmlNode rootOf(const std::string& isbn) const;
    static XmlNode childSlot(XmlNode& parent, const std::string& key);

    ShelfISBNs _shelf;
    std::map<std::string, Metadata> _metadatas;
    // Requests in flight, with whether each is a reload.
    std::map<MetadataLoader*, std::pair<std::shared_ptr<MetadataLoader>, bool>> _loaders;
    int _completeCount = 0;
    int _expected = 0;
    bool _finalized = false;
};
