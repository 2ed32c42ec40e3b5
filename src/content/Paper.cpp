/*
 * Serves the size, block size and highlight state of a page image. The size is asked of the owning
 * book's metadata on every call and not cached, so it follows the book's lifetime. Highlight
 * changes and the callers' own events pass through one dispatcher that belongs to this paper.
 */
#include "content/Paper.h"

#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "app/_PublishVariables.h"
#include "app/numberedMessage.h"
#include "content/Book.h"
#include "framework/content/IBookMetadata.h"
#include "framework/events/PaperEvent.h"
#include "framework/logging/Level.h"
#include "framework/utils/NumberText.h"

Paper::Paper(XmlNode item, std::weak_ptr<Book> book, XmlNode guide)
    : ManifestItem(std::move(item), std::move(book), std::move(guide)) {}

int Paper::blockSize() const { return textToInt32(_src.attribute("blockSize")); }

double Paper::width() const {
    auto owner = _book.lock();
    auto metadata = owner ? owner->metadata() : nullptr;
    return metadata ? metadata->width() : 0;
}

double Paper::height() const {
    auto owner = _book.lock();
    auto metadata = owner ? owner->metadata() : nullptr;
    return metadata ? metadata->height() : 0;
}

void Paper::addEventListener(const std::string& type, rt::ListenerId id, rt::EventDispatcher::Handler handler) {
    _eventDispatcher->addEventListener(type, std::move(id), std::move(handler));
}

void Paper::removeEventListener(const std::string& type, const rt::ListenerId& id) {
    _eventDispatcher->removeEventListener(type, id);
}

bool Paper::dispatchEvent(const rt::Event& event) { return _eventDispatcher->dispatchEvent(event); }

void Paper::setHighlight(bool on) {
    // Stored before the event goes out, so a listener that asks highlight() gets the new state.
    _highlight = on;
    _eventDispatcher->dispatchEvent(PaperEvent(on ? PaperEvent::HIGHLIGHT : PaperEvent::DE_HIGHLIGHT));
}

void Paper::_checkStructure(const XmlNode&) {
    _checkAttribute("Paper", "blockSize");
    const std::string mediaType = ManifestItem::mediaType();
    // The comparison is exact, and without a debug service a differing type passes unreported.
    if (mediaType == _PublishVariables::sourceMediaType() || !debug) return;
    auto owner = _book.lock();
    // Without a book or a file name the reported resource begins with a bare "::" before the
    // markup.
    const std::string file = owner && owner->file() ? *owner->file() : "";
    debug->throwError(numberedMessage("10031", Level::SEVERE, CodeLocation("Paper", "_checkStructure"),
                                      file + "::" + _src.markup(), {mediaType}));
}
