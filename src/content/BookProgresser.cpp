/*
 * Downloads a book's page images one after another in a loop driven by events. next() finds the
 * next paper and requests it, handlerPage() hands the reply to a background write, and
 * handlerWritten() announces progress and calls next() again. All state of a download sits in one
 * Run, and a null _run means idle. Completion and failure both call end() before they announce, so
 * listeners already find running() false.
 */
#include "content/BookProgresser.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "content/Book.h"
#include "content/LocalBookPaths.h"
#include "framework/content/IPage.h"
#include "framework/content/IPaper.h"
#include "framework/content/ISpine.h"
#include "framework/events/ProgresserEvent.h"
#include "framework/logging/Level.h"
#include "framework/logging/Message.h"
#include "framework/platform/ILocal.h"
#include "runtime/io/Files.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/NetLoader.h"

#include <algorithm>

namespace {

constexpr const char* CLASS = "BookProgresser";

} // namespace

struct BookProgresser::Run {
    std::weak_ptr<Book> book;
    std::string pagesDir;
    int next = 0;
    int count = 0;
    int written = 0;
    std::shared_ptr<rt::NetLoader> loader = std::make_shared<rt::NetLoader>(rt::NetLoader::DataFormat::Binary);
    std::shared_ptr<IPaper> paper;
    std::string address;
    // Gone with the run: a write that ends after it changes nothing.
    std::shared_ptr<int> token = std::make_shared<int>(0);
};

BookProgresser::BookProgresser() = default;

BookProgresser::~BookProgresser() { end(); }

void BookProgresser::download(const std::shared_ptr<Book>& book) {
    end();
    if (!book || !book->spine()) return fail("the book has no spine", "");
    _run = std::make_unique<Run>();
    _run->book = book;
    _run->pagesDir = book->pagesDir();
    _run->count = book->spine()->pagesCount();
    _run->loader->addEventListener(rt::NetLoader::COMPLETE, this, &BookProgresser::handlerPage);
    for (const char* type : {rt::ErrorEvent::IO_ERROR, rt::ErrorEvent::SECURITY_ERROR})
        _run->loader->addEventListener(type, this, &BookProgresser::handlerPageFailed);
    next();
}

void BookProgresser::next() {
    auto book = _run->book.lock();
    auto spine = book ? book->spine() : nullptr;
    if (!spine) return end();
    // Cleared so that a null paper after the loop means that no entry is left.
    _run->paper.reset();
    while (_run->next < _run->count) {
        // The position moves on before the entry is looked at, so a skipped entry is not met
        // again.
        auto page = spine->getPage(_run->next++);
        _run->paper = page ? page->paper() : nullptr;
        if (_run->paper) break;
        if (logger)
            logger->log(Message("Spine entry without a paper: nothing to download.", Level::WARNING,
                                CodeLocation(CLASS, "download"), book->dir(), page ? page->id() : ""));
    }
    // With an empty spine this is reached from within download(), so "complete" goes out before
    // that call returns.
    if (!_run->paper) {
        end();
        // Its followers may drop it while it announces.
        auto keep = shared_from_this();
        dispatchEvent(rt::Event(COMPLETE));
        return;
    }
    // No separator is added between folder and href; LocalBookPaths::paperFile() puts the same two
    // parts together for the local file.
    _run->address = _run->pagesDir + _run->paper->href();
    rt::Request request(_run->address);
    // The run's own reply limit, when it is the lower.
    request.sizeLimit = std::min(PAGE_SIZE_LIMIT, rt::TransferLimits::defaults().sizeLimit);
    _run->loader->load(request);
}

void BookProgresser::handlerPage(rt::Event&) {
    if (!_run) return;
    const auto file = local ? LocalBookPaths::paperFile(*_run->paper) : std::nullopt;
    if (!file) return fail("the page's local path was refused", _run->address);
    // A page image may be large and storage slow: written off the event
    // thread, before the next page is asked for. An href may name subfolders;
    // each page makes its own.
    std::weak_ptr<int> run = _run->token;
    // Held weakly, so the callback of a slow write does not keep this object alive.
    std::weak_ptr<rt::EventDispatcher> self = weak_from_this();
    rt::Files::writeAllInsideAsync(local->workingDirectory(), *file, _run->loader->data(), _run->token,
                                   [self, run](bool written) {
                                       auto progresser = std::static_pointer_cast<BookProgresser>(self.lock());
                                       if (progresser && !run.expired()) progresser->handlerWritten(written);
                                   });
}

void BookProgresser::handlerWritten(bool written) {
    if (!written) return fail("the page file cannot be written", _run->address);
    // Skipped entries are not counted here but stay in the total: with 10 entries, one of them
    // without a paper, the last progress is 9 of 10.
    ++_run->written;
    // A listener may let go of the last outside reference; this one keeps the object alive until
    // the handler is done.
    auto keep = shared_from_this();
    dispatchEvent(ProgresserEvent(ProgresserEvent::PROGRESS, 1, _run->written, _run->count));
    if (_run) next();
}

void BookProgresser::handlerPageFailed(rt::Event& event) {
    if (!_run) return;
    auto* error = event.as<rt::ErrorEvent>();
    fail(error ? error->text : "the page transfer failed", _run->address);
}

void BookProgresser::fail(const std::string& why, std::string address) {
    end();
    auto keep = weak_from_this().lock();
    if (logger)
        logger->log(Message("Book download failed: " + why + ".", Level::SEVERE, CodeLocation(CLASS, "download"),
                            address));
    dispatchEvent(rt::ErrorEvent(rt::ErrorEvent::IO_ERROR, "I/O error: " + why));
}

void BookProgresser::end() {
    if (!_run) return;
    // Listeners go first, so that nothing raised by closing the loader comes back here.
    _run->loader->removeListenersOf(this);
    _run->loader->close();
    _run.reset();
}

void BookProgresser::finalize() { end(); }
