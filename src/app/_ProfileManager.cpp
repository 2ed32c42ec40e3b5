#include "app/_ProfileManager.h"

#include "app/EBook.h"

_ProfileManager::_ProfileManager(std::shared_ptr<EBook> reader) : reader_(reader) {
    if (reader) reader->addEventListener(EBook::CLOSE, this, &_ProfileManager::handlerReaderClose);
}

_ProfileManager::~_ProfileManager() { finalize(); }

void _ProfileManager::init() { dispatchEvent(rt::Event(INIT)); }

void _ProfileManager::finalize() {
    if (auto reader = reader_.lock()) reader->removeEventListener(EBook::CLOSE, this, &_ProfileManager::handlerReaderClose);
    reader_.reset();
}

// Nothing to keep yet: the profile documents come with the profile itself.
void _ProfileManager::handlerReaderClose(rt::Event&) {}
