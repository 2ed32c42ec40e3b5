/*
 * Runs a profile import as a chain of events: the platform's import source completes, the session
 * reloads the focused book's metadata, and then COMPLETE goes out, followed by a prompt. A cancel
 * or a verify error ends the chain without COMPLETE. With no session or no focused book the reload
 * is skipped and the import still finishes.
 */
#include "preference/ProfileImporter.h"

#include "app/ServiceRegistry.h"
#include "app/_LanguageManager.h"
#include "framework/net/IProgresser.h"
#include "framework/platform/ILocal.h"
#include "preference/BookSession.h"

namespace {

void promptText(const char* path) {
    if (local && languageManager) local->prompt({languageManager->getResourceString(path).value_or("")});
}

} // namespace

ProfileImporter::ProfileImporter(std::weak_ptr<BookSession> bookSession, FocusedISBN focused)
    : _bookSession(std::move(bookSession)), _focused(std::move(focused)) {}

ProfileImporter::~ProfileImporter() {
    unlisten();
    if (auto session = _bookSession.lock()) session->removeListenersOf(this);
}

void ProfileImporter::importProfile(const std::string& path) {
    _import = local ? local->importProfile(path) : nullptr;
    if (!_import) return;
    _import->addEventListener(COMPLETE, this, &ProfileImporter::handlerImported);
    _import->addEventListener(CANCEL, rt::ListenerId{this, CANCEL}, [this](rt::Event&) { unlisten(); });
    _import->addEventListener(VERIFY_ERROR, rt::ListenerId{this, VERIFY_ERROR}, [this](rt::Event&) {
        promptText("message.profile.import.wrongISBN");
        unlisten();
    });
}

void ProfileImporter::unlisten() {
    if (_import) _import->removeListenersOf(this);
}

void ProfileImporter::handlerImported(rt::Event&) {
    unlisten();
    auto session = _bookSession.lock();
    const std::optional<std::string> isbn = _focused ? _focused() : std::nullopt;
    if (!session || !isbn) return finish();
    // Registered before the reload is asked for, so that even an immediate completion is heard.
    session->addEventListener(BookSession::COMPLETE, this, &ProfileImporter::handlerReloaded);
    session->reloadMetadata(*isbn);
}

void ProfileImporter::handlerReloaded(rt::Event&) {
    // The session outlives this import. Left in place, the listener would run finish() again on
    // its next COMPLETE.
    if (auto session = _bookSession.lock()) session->removeListenersOf(this);
    finish();
}

void ProfileImporter::finish() {
    // A COMPLETE listener may drop the last outside reference, so this copy holds the object
    // through the dispatch. It requires the importer to be owned by a shared_ptr.
    auto keep = shared_from_this();
    dispatchEvent(rt::Event(COMPLETE));
    promptText("message.profile.import.complete");
}
