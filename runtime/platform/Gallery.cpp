/*
 * Offers a gallery only while a factory is set; isSupported() and create() both read that one
 * shared factory.
 */
#include "runtime/platform/Gallery.h"

namespace rt {

namespace {

Gallery::Factory& factory() {
    static Gallery::Factory f;
    return f;
}

} // namespace

bool Gallery::isSupported() { return static_cast<bool>(factory()); }

std::shared_ptr<Gallery> Gallery::create() { return factory() ? factory()() : nullptr; }

void Gallery::setFactory(Factory f) { factory() = std::move(f); }

} // namespace rt
