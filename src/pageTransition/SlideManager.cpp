/*
 * Keeps up to two pages in a sprite of its own and swaps them on request. init must come first,
 * since nothing can be placed without the sprite. The set methods clear the sprite and place
 * afresh without an event. The slide methods place what changed, take out what the left and right
 * fields no longer hold, and schedule the flip event. A generation counter, raised by init and
 * finalize, makes events still waiting lapse.
 */
#include "pageTransition/SlideManager.h"

#include "framework/display/ITransitable.h"
#include "framework/events/FlipEvent.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/Sprite.h"

#include <vector>

SlideManager::~SlideManager() = default;

void SlideManager::init(const std::shared_ptr<rt::DisplayObjectContainer>& container, double pageWidth,
                        double pageHeight) {
    // Flip callbacks waiting since the last opening hold the old number and will return without
    // sending.
    ++_generation;
    if (_pagesContainer && _pagesContainer->parent()) _pagesContainer->parent()->removeChild(_pagesContainer.get());
    _pagesContainer = std::make_shared<rt::Sprite>();
    _pagesContainer->setMouseEnabled(false);
    _container = container;
    if (container) container->addChild(_pagesContainer);
    _pageW = pageWidth;
    _pageH = pageHeight;
    // Centres pages vertically on the container's origin: a height of 800 gives -400, so a page
    // spans -400 to 400.
    _pageY = -pageHeight / 2;
    _leftPage.reset();
    _rightPage.reset();
    _status = NONE;
}

rt::Rect SlideManager::getPagesBounds() const {
    rt::Rect bounds;
    if (!_pagesContainer) return bounds;
    // With a page measuring 600 by 800 on each side, x runs from -600 to 600 and the union is 1200
    // by 800.
    for (const auto& page : _pagesContainer->children())
        bounds = bounds.united({page->x(), page->y(), page->width(), page->height()});
    return bounds;
}

void SlideManager::removeAll() {
    if (_pagesContainer) _pagesContainer->removeChildren();
}

void SlideManager::removeUnplaced() {
    if (!_pagesContainer) return;
    // Matched by display object, because the sprite's children are those and not the ITransitable
    // pages.
    const auto left = _leftPage ? _leftPage->displayObject() : nullptr;
    const auto right = _rightPage ? _rightPage->displayObject() : nullptr;
    // A copy: removing changes the list.
    const std::vector<rt::DisplayObjectPtr> before = _pagesContainer->children();
    for (const auto& page : before)
        if (page != left && page != right) _pagesContainer->removeChild(page);
}

void SlideManager::placeSingle(const std::shared_ptr<ITransitable>& page) {
    if (!page || !_pagesContainer) return;
    page->setX(0);
    page->setY(_pageY);
    page->setVisible(true);
    _pagesContainer->addChild(page->displayObject());
}

void SlideManager::placeLeft(const std::shared_ptr<ITransitable>& page) {
    if (!page || !_pagesContainer) return;
    page->setX(-_pageW);
    page->setY(_pageY);
    page->setVisible(true);
    _pagesContainer->addChild(page->displayObject());
}

void SlideManager::placeRight(const std::shared_ptr<ITransitable>& page) { placeSingle(page); }

void SlideManager::setNone() {
    _status = NONE;
    removeAll();
    _leftPage.reset();
    _rightPage.reset();
}

void SlideManager::setSingle(const std::shared_ptr<ITransitable>& page) {
    _status = SINGLE;
    removeAll();
    placeSingle(page);
    _leftPage = page;
    _rightPage.reset();
}

void SlideManager::setDouble(const std::shared_ptr<ITransitable>& left, const std::shared_ptr<ITransitable>& right) {
    _status = DOUBLE;
    removeAll();
    placeLeft(left);
    placeRight(right);
    _leftPage = left;
    _rightPage = right;
}

bool SlideManager::slide1(int, const std::shared_ptr<ITransitable>& page) {
    // In single mode the page shown is held in _leftPage, so that is the one to compare with.
    if (!page || page == _leftPage) return false;
    _leftPage = page;
    _rightPage.reset();
    placeSingle(page);
    // Runs after the fields are updated, since it keeps whatever they name.
    removeUnplaced();
    scheduleFlip();
    return true;
}

bool SlideManager::slide2(int, const std::shared_ptr<ITransitable>& left, const std::shared_ptr<ITransitable>& right) {
    // A side left empty that showed a page changes the view too: that page
    // must go.
    bool changed = false;
    if (!left) {
        changed = _leftPage != nullptr;
        _leftPage.reset();
    } else if (left != _leftPage) {
        // Going from A and B to C and B places only C; B fails the test further down and stays
        // where it is.
        _leftPage = left;
        placeLeft(left);
        changed = true;
    }
    if (!right) {
        changed = changed || _rightPage != nullptr;
        _rightPage.reset();
    } else if (right != _rightPage) {
        _rightPage = right;
        placeRight(right);
        changed = true;
    }
    if (!changed) return false;
    // Pages placed before and kept by this swap stay; a page the same
    // loader now shows on the other side was placed there above.
    removeUnplaced();
    scheduleFlip();
    return true;
}

void SlideManager::scheduleFlip() {
    // The weak pointer keeps a waiting timer from holding the manager alive. A swap does not raise
    // the generation, so two swaps within 50 ms send two events.
    std::weak_ptr<SlideManager> weak = std::static_pointer_cast<SlideManager>(shared_from_this());
    const std::uint64_t generation = _generation;
    rt::Scheduler::instance().setTimeout(FLIP_DELAY_MS, [weak, generation] {
        auto self = weak.lock();
        if (!self || self->_generation != generation) return;
        self->dispatchEvent(FlipEvent(FlipEvent::AFTER_FLIP));
    });
}

void SlideManager::finalize() {
    ++_generation;
    removeAll();
    if (_pagesContainer && _pagesContainer->parent()) _pagesContainer->parent()->removeChild(_pagesContainer.get());
    _pagesContainer.reset();
    _container.reset();
    _leftPage.reset();
    _rightPage.reset();
    _status = NONE;
}
