/*
 * Resolves one spine entry to its paper by going from the page through the spine to the book, and
 * keeps only a weak pointer to the spine.
 */
#include "content/Page.h"

#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "app/numberedMessage.h"
#include "content/Book.h"
#include "content/Paper.h"
#include "content/Spine.h"
#include "framework/logging/Level.h"

Page::Page(XmlNode itemref, std::weak_ptr<Spine> spine, int index)
    : XMLBase(std::move(itemref)), _spine(std::move(spine)), _index(index) {}

std::shared_ptr<IPaper> Page::paper() const { return _paper; }

std::shared_ptr<ISpine> Page::spine() const { return _spine.lock(); }

void Page::_checkStructure(const XmlNode&) { _checkAttribute("Page", "idref"); }

void Page::bind() {
    auto spine = _spine.lock();
    auto book = spine ? spine->owner() : nullptr;
    // With the spine or the book gone the page stays unbound, and nothing is reported.
    if (!book) return;
    // An item that exists but is not a Paper gives null too, and is reported like a missing one.
    _paper = std::dynamic_pointer_cast<Paper>(book->getItemById(id()));
    if (_paper || !debug) return;
    debug->throwError(
        numberedMessage("10027", Level::SEVERE, CodeLocation("Page", "bind"), book->dir(), {id()}));
}
