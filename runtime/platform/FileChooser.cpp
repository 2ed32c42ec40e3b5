/*
 * Makes a chooser with the factory when one is set, and a dialog chooser otherwise.
 */
#include "runtime/platform/FileChooser.h"

#include "runtime/platform/DialogFileChooser.h"

namespace rt {

namespace {

FileChooser::Factory& factory() {
    static FileChooser::Factory f;
    return f;
}

} // namespace

std::shared_ptr<FileChooser> FileChooser::create() {
    if (factory()) return factory()();
    return std::make_shared<DialogFileChooser>();
}

// An empty factory brings the dialog back for later create() calls.
void FileChooser::setFactory(Factory f) { factory() = std::move(f); }

} // namespace rt
