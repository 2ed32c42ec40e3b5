#pragma once

#include "app/DownloadList.h"
#include "framework/core/IObject.h"
#include "framework/net/ApiRequest.h"
#include "framework/utils/XmlDocument.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Book;
class BookEvent;
class Progresser;

namespace rt {
class ErrorEvent;
class NetLoader;
} // namespace rt

// The user's bookshelf. `load` reads the download list, fetches the
// bookshelf definition (which passes the common reply check), keeps only
// the books of the publish settings' filter when there is one, and then
// loads the books strictly one after another, counting the definition and
// each book into the preloader's part "bookshelf". "init" follows the last
// book; a definition that does not parse is announced as "xmlParsingError".
// Each step of the progress is also announced on the shelf as
// ProgresserEvent "progress2" (and a book's next document as one of 0
// steps), so that whoever waits for the whole shelf can tell a slow shelf
// from a stalled one.
//
// A book that cannot be read (BookEvent "loadFailed") is shown once, left
// out and still counted, so the shelf always completes: the lookups by
// shelf index and by ISBN and `booksCount` know only the books that became
// ready, in definition order, while `getDescXML` keeps the positions of the
// definition.
class _Bookshelf : public rt::EventDispatcher, public IObject {
public:
    static constexpr const char* INIT = "init";

    _Bookshelf();
    ~_Bookshelf() override;

    void load(const ApiRequest& request, std::optional<std::vector<std::string>> filterBooks = std::nullopt);
    // The definition's own transfer: its completion and error events.
    const std::shared_ptr<rt::NetLoader>& loader() const { return _loader; }
    // A copy of the definition in use; none before it is in.
    XmlDocument src() const { return _src.isNull() ? XmlDocument() : _src.copy(); }
    bool hasDefinition() const { return !_src.isNull(); }

    // The books that became ready so far.
    int booksCount() const { return static_cast<int>(_ready.size()); }
    // Warning 10007 and none outside 0 .. booksCount - 1.
    std::shared_ptr<Book> getBook(int index) const;
    // The first ready book asked for with that ISBN; otherwise a prompt and none.
    std::shared_ptr<Book> getBookByISBN(const std::string& isbn) const;
    // The first `books/book` with the ISBN of the entry at that position of
    // the definition; warning 10007 and none out of range.
    XmlNode getDescXML(int index) const;
    // The shelf folder: the site root followed by the definition's `dir`.
    std::string dir() const;
    // Books of the definition that could not be read.
    int skippedCount() const { return _skipped; }

    // Finalises every book made so far and drops the definition; nothing
    // loads or is announced afterwards.
    void finalize() override;

private:
    void handlerComplete(rt::Event& event);
    void handlerTransferError(rt::ErrorEvent& event);
    void startBooks();
    void startBook(int index);
    void handlerBookInit(rt::Event& event);
    void handlerBookFailed(BookEvent& event);
    void handlerBookDocument(rt::Event& event);
    void handlerBookDownloaded(rt::Event& event);
    // The book now loading has ended, ready or not: the next one starts,
    // then its step is counted.
    void bookDone(bool ready);
    void stopListening(Book& book);
    void countStep(double steps = 1);
    void _saveDownloadINC();
    void _emptyAccess() const;

    std::shared_ptr<rt::NetLoader> _loader;
    XmlDocument _src;
    std::optional<ApiRequest> _url;
    std::optional<std::vector<std::string>> _filterBooks;
    std::string _dir;
    // One slot per entry of the definition; a skipped book's slot is emptied.
    std::vector<std::shared_ptr<Book>> _books;
    std::vector<std::shared_ptr<Book>> _ready;
    // The definition position of the book now loading.
    int _complete = 0;
    int _count = 0;
    int _skipped = 0;
    std::shared_ptr<Progresser> _progresser;
    DownloadList _downloadedList;
    bool finalized_ = false;
};
