#pragma once

#include "framework/net/ProgressStatus.h"
#include "runtime/core/EventDispatcher.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class BookSession;
class IProgresser;

// Imports a profile through the platform and then reloads the document of
// the book in view. The tablet platform imports nothing, so there an import
// does nothing. Reads as a progress source that does not count.
class ProfileImporter : public rt::EventDispatcher {
public:
    static constexpr const char* COMPLETE = "complete";
    // What the platform's import source announces besides its completion.
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* VERIFY_ERROR = "verifyError";

    // The ISBN of the book shown in the focused window, when there is one.
    using FocusedISBN = std::function<std::optional<std::string>()>;

    ProfileImporter(std::weak_ptr<BookSession> bookSession, FocusedISBN focused);
    ~ProfileImporter() override;

    void importProfile(const std::string& path);

    double progressTotal() const { return 0; }
    double progressLoaded() const { return 0; }
    std::string progressStatus() const { return ProgressStatus::STATIC; }

private:
    void unlisten();
    void handlerImported(rt::Event& event);
    void handlerReloaded(rt::Event& event);
    void finish();

    std::weak_ptr<BookSession> _bookSession;
    FocusedISBN _focused;
    std::shared_ptr<IProgresser> _import;
};
