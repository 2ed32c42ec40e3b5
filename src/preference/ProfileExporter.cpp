/*
 * Exports a book's profile in steps: upload the current document, ask the platform to export it,
 * then show a message and send COMPLETE. Each step starts from the completion event of the one
 * before, so the export is asked for only after the upload has finished.
 */
#include "preference/ProfileExporter.h"

#include "app/ServiceRegistry.h"
#include "app/_LanguageManager.h"
#include "framework/net/IProgresser.h"
#include "framework/platform/ILocal.h"
#include "framework/platform/IUploader.h"
#include "preference/BookSession.h"

ProfileExporter::ProfileExporter(std::weak_ptr<BookSession> bookSession) : _bookSession(std::move(bookSession)) {}

ProfileExporter::~ProfileExporter() {
    // The uploader may outlive this object, so its handler is removed here.
    if (_uploader) _uploader->removeListenersOf(this);
    if (_export) _export->removeListenersOf(this);
}

void ProfileExporter::exportProfile(const std::string& isbn) {
    _isbn = isbn;
    auto session = _bookSession.lock();
    // A document that did not load is not sent, and so not exported.
    _uploader = session ? session->saveMetadataToFile(isbn) : nullptr;
    if (_uploader) _uploader->addEventListener(IUploader::COMPLETE, this, &ProfileExporter::handlerUploaded);
}

void ProfileExporter::handlerUploaded(rt::Event&) {
    _uploader->removeListenersOf(this);
    _export = local ? local->exportProfile(_isbn) : nullptr;
    if (_export) _export->addEventListener(COMPLETE, this, &ProfileExporter::handlerExported);
}

void ProfileExporter::handlerExported(rt::Event&) {
    _export->removeListenersOf(this);
    if (local && languageManager)
        local->prompt({languageManager->getResourceString("message.profile.export.complete").value_or("")});
    // A COMPLETE listener may drop the last reference to the exporter; this keeps it alive until
    // the dispatch returns.
    auto keep = shared_from_this();
    dispatchEvent(rt::Event(COMPLETE));
}
