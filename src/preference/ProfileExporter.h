#pragma once

#include "framework/net/ProgressStatus.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>
#include <string>

class BookSession;
class IProgresser;
class IUploader;

// Exports one book's profile: sends its document, then has the platform
// export the book and prompts when that is done. The tablet platform
// exports nothing, so there the export ends after the upload. Reads as a
// progress source that does not count.
class ProfileExporter : public rt::EventDispatcher {
public:
    static constexpr const char* COMPLETE = "complete";

    explicit ProfileExporter(std::weak_ptr<BookSession> bookSession);
    ~ProfileExporter() override;

    void exportProfile(const std::string& isbn);

    double progressTotal() const { return 0; }
    double progressLoaded() const { return 0; }
    std::string progressStatus() const { return ProgressStatus::STATIC; }

private:
    void handlerUploaded(rt::Event& event);
    void handlerExported(rt::Event& event);

    std::weak_ptr<BookSession> _bookSession;
    std::string _isbn;
    std::shared_ptr<IUploader> _uploader;
    std::shared_ptr<IProgresser> _export;
};
