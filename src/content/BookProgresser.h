#pragma once

#include "framework/core/IObject.h"
#include "runtime/core/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <string>

class Book;

namespace rt {
class NetLoader;
}

// The offline download of one book's page images into the working folder:
// every spine entry in order, one request at a time, each written whole to
// the paper's local file (LocalBookPaths::paperFile), off the event thread,
// before the next is asked for. Announces ProgresserEvent "progress2" after each page written
// (pages written so far of the spine's page count), then "complete"; a page
// whose transfer fails, passes its size cap or its time limit, or whose
// file cannot be written ends the download with rt::ErrorEvent "ioError".
class BookProgresser : public rt::EventDispatcher, public IObject {
public:
    static constexpr const char* COMPLETE = "complete";
    // The largest page image taken (or the run's reply limit, when lower); a
    // larger reply is a failed page.
    static constexpr std::int64_t PAGE_SIZE_LIMIT = 32 * 1024 * 1024;

    BookProgresser();
    ~BookProgresser() override;

    // Starts at once; the caller listens first. The run holds the book
    // weakly: a book that goes ends it without a word.
    void download(const std::shared_ptr<Book>& book);
    bool running() const { return _run != nullptr; }

    // Stops a download under way; nothing is announced afterwards.
    void finalize() override;

private:
    struct Run;
    void next();
    void handlerPage(rt::Event& event);
    void handlerWritten(bool written);
    void handlerPageFailed(rt::Event& event);
    // By value: the address is the run's, which ends first.
    void fail(const std::string& why, std::string address);
    void end();

    std::unique_ptr<Run> _run;
};
