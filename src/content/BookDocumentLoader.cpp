/*
 * Puts a time limit on each document load and turns its end into a single event. load() arms a
 * timer and hands the request to XMLLoader; arrival, a transfer error or the time-out disarms it,
 * and _parseXML() picks the checked or the plain parser. The _ended flag lets only the first
 * outcome through, and load() does not clear it: a loader used again needs _restart() first.
 */
#include "content/BookDocumentLoader.h"

#include "app/Core.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/NetLoader.h"

namespace {

// Before the loader's own completion handler, which may start the next load.
constexpr int BEFORE_LOADER = 1;

} // namespace

BookDocumentLoader::BookDocumentLoader(bool checkReplies) : _checkReplies(checkReplies) {
    // Stopping the timer first matters: if the loader's handler had already begun another load,
    // stopTimer() would cancel that load's timer instead.
    addEventListener(rt::NetLoader::COMPLETE, this, &BookDocumentLoader::handlerArrived,
                     rt::ListenOptions{false, BEFORE_LOADER});
    for (const char* type : {rt::ErrorEvent::IO_ERROR, rt::ErrorEvent::SECURITY_ERROR})
        addEventListener(type, this, &BookDocumentLoader::handlerTransferError);
}

BookDocumentLoader::~BookDocumentLoader() { stopTimer(); }

void BookDocumentLoader::load(const ApiRequest& request) {
    if (_finalized) return;
    stopTimer();
    // A time-out carries the number of its load; one from load 1 that still runs after load 2
    // began finds _loads at 2 and is ignored.
    const std::uint64_t load = ++_loads;
    std::weak_ptr<rt::EventDispatcher> weak = weak_from_this();
    _timer = rt::Scheduler::instance().setTimeout(Core::timeLimit(), [weak, load] {
        if (auto self = weak.lock()) static_cast<BookDocumentLoader&>(*self).handlerTimeout(load);
    });
    XMLLoader::load(request);
}

void BookDocumentLoader::finalize() {
    _finalized = true;
    stopTimer();
    close();
    XMLLoader::finalize();
}

void BookDocumentLoader::stopTimer() {
    if (_timer) rt::Scheduler::instance().clearTimeout(_timer);
    _timer = 0;
}

void BookDocumentLoader::handlerArrived(rt::Event&) { stopTimer(); }

void BookDocumentLoader::handlerTransferError(rt::ErrorEvent& event) {
    stopTimer();
    // The load's status proxy has shown it.
    _fail(BookEvent::Reason::Transfer, event.text, true);
}

void BookDocumentLoader::handlerTimeout(std::uint64_t load) {
    if (load != _loads) return;
    // The timer has fired, so its id is only forgotten, not cleared.
    _timer = 0;
    close();
    _fail(BookEvent::Reason::Timeout, "no reply within " + std::to_string(Core::timeLimit()) + " ms");
}

XmlDocument BookDocumentLoader::_parseXML(const std::string& text) {
    XmlDocument document;
    if (_checkReplies) {
        std::optional<XmlDocument> checked = _parseReply(text);
        // The check has logged the reply's errors.
        if (!checked) {
            _fail(BookEvent::Reason::Refused, "the reply check refused the reply");
            return XmlDocument();
        }
        document = *checked;
    } else {
        document = XMLLoader::_parseXML(text);
    }
    // Reported and announced as "xmlParsingError" by the loader.
    if (document.isNull()) _fail(BookEvent::Reason::Parse, "not well-formed", true);
    return document;
}

void BookDocumentLoader::_announceReady() {
    if (_ended || _finalized) return;
    // Set before the event goes out, so that a listener leading to a new load does not have its
    // _restart() undone.
    _ended = true;
    dispatchEvent(rt::Event(INIT));
}

void BookDocumentLoader::_fail(BookEvent::Reason reason, const std::string& detail, bool shown) {
    if (_ended || _finalized) return;
    _ended = true;
    stopTimer();
    dispatchEvent(BookEvent(BookEvent::LOAD_FAILED, reason, detail, shown));
}
