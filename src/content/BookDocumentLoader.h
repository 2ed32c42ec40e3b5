#pragma once

#include "framework/events/BookEvent.h"
#include "framework/net/XMLLoader.h"
#include "runtime/core/Scheduler.h"

#include <string>

namespace rt {
class ErrorEvent;
}

// The loader of a book's documents (the book definition, the package, the
// table of contents). Each load has the start-up's time limit and ends in
// exactly one outcome: "init" from the derived class, or BookEvent
// "loadFailed" for a refused reply, a parse error (after "xmlParsingError"),
// a failed structure check, a transfer error or the time-out. After
// finalize nothing more is announced.
class BookDocumentLoader : public XMLLoader {
public:
    using XMLLoader::load;
    void load(const ApiRequest& request) override;
    // Also closes a transfer in flight.
    void finalize() override;

    // Whether the last load has ended either way.
    bool ended() const { return _ended; }

protected:
    // checkReplies: whether replies go through the common reply check.
    explicit BookDocumentLoader(bool checkReplies);
    ~BookDocumentLoader() override;

    // Announces "init", once.
    void _announceReady();
    // Announces "loadFailed", once.
    void _fail(BookEvent::Reason reason, const std::string& detail, bool shown = false);
    // A new load, to end again (the book loads two documents).
    void _restart() { _ended = false; }
    bool _finalized = false;

    XmlDocument _parseXML(const std::string& text) override;

private:
    void handlerArrived(rt::Event& event);
    void handlerTransferError(rt::ErrorEvent& event);
    void handlerTimeout(std::uint64_t load);
    void stopTimer();

    bool _checkReplies;
    bool _ended = false;
    rt::Scheduler::TimeoutId _timer = 0;
    std::uint64_t _loads = 0;
};
