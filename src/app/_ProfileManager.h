#pragma once

#include "framework/core/IObject.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>
#include <string>
#include <vector>

class BookSession;
class EBook;
class PaperSession;
class ProfileExporter;
class ProfileImporter;
class _Bookshelf;

// The user profile: the book session (every shelf book's profile document)
// and the page session (page entries and page data). `init` makes a folder
// per book and loads every document at once, announcing "init" when all
// have answered; `save` sends every document that loaded and announces
// ProfileEvent "save". It knows the shelf's books that became ready, and
// hears the reading screen's close event from its construction on.
class _ProfileManager : public rt::EventDispatcher, public IObject {
public:
    static constexpr const char* INIT = "init";
    // An import has changed a document.
    static constexpr const char* CHANGE = "change";
    static constexpr const char* WEB_APPLICATION = "web application";

    _ProfileManager(std::shared_ptr<EBook> reader, std::weak_ptr<_Bookshelf> bookshelf);
    ~_ProfileManager() override;

    // None after finalize.
    const std::shared_ptr<BookSession>& bookSession() const { return _bookSession; }
    const std::shared_ptr<PaperSession>& paperSession() const { return _paperSession; }

    void init();
    void save();
    std::shared_ptr<ProfileExporter> exportProfile(const std::string& isbn);
    std::shared_ptr<ProfileImporter> importProfile(const std::string& path);

    // Stops hearing the book session and the reading screen and drops the
    // session: its requests stop, and late replies change nothing.
    void finalize() override;

private:
    static std::vector<std::string> shelfISBNs(const std::weak_ptr<_Bookshelf>& bookshelf);
    void handlerSessionInit(rt::Event& event);
    void handlerReaderClose(rt::Event& event);

    std::weak_ptr<EBook> reader_;
    std::weak_ptr<_Bookshelf> _bookshelf;
    std::shared_ptr<BookSession> _bookSession;
    std::shared_ptr<PaperSession> _paperSession;
};
