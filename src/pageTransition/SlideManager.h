#pragma once

#include "framework/core/IObject.h"
#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

class ITransitable;

namespace rt {
class DisplayObjectContainer;
class Sprite;
} // namespace rt

// Puts a window's pages on screen: one page in single mode, a left and a
// right page in double mode, in the window's page coordinates (a single or
// right page at (0, -height / 2), a left page at (-width, -height / 2)).
// A swap is immediate; FlipEvent "afterFlip" follows 50 ms after every swap
// that changed a page. Pages are compared by identity with those placed.
// The pages belong to the window's page cache: nothing here releases them.
class SlideManager : public rt::EventDispatcher, public IObject {
public:
    static constexpr const char* NONE = "none";
    static constexpr const char* SINGLE = "single";
    static constexpr const char* DOUBLE = "double";
    static constexpr int FLIP_DELAY_MS = 50;

    SlideManager() = default;
    ~SlideManager() override;

    // A fresh holder for the placed pages inside the container (the one of
    // the last init taken out); called at every opening of a book. An
    // "afterFlip" still due from before is not sent.
    void init(const std::shared_ptr<rt::DisplayObjectContainer>& container, double pageWidth, double pageHeight);
    // The union of the placed pages, each at its full page size.
    rt::Rect getPagesBounds() const;

    void setNone();
    void setSingle(const std::shared_ptr<ITransitable>& page);
    void setDouble(const std::shared_ptr<ITransitable>& left, const std::shared_ptr<ITransitable>& right);
    // Swaps to the page; true when a page changed, so "afterFlip" follows.
    bool slide1(int direction, const std::shared_ptr<ITransitable>& page);
    // A side given none shows nothing; true when a side changed.
    bool slide2(int direction, const std::shared_ptr<ITransitable>& left, const std::shared_ptr<ITransitable>& right);

    const std::string& status() const { return _status; }
    const std::shared_ptr<ITransitable>& leftPage() const { return _leftPage; }
    const std::shared_ptr<ITransitable>& rightPage() const { return _rightPage; }
    const std::shared_ptr<rt::Sprite>& pagesContainer() const { return _pagesContainer; }

    // Takes the holder out; sends nothing more. Idempotent.
    void finalize() override;

private:
    void placeSingle(const std::shared_ptr<ITransitable>& page);
    void placeLeft(const std::shared_ptr<ITransitable>& page);
    void placeRight(const std::shared_ptr<ITransitable>& page);
    void removeAll();
    // Takes out every page of the holder that is no longer placed.
    void removeUnplaced();
    void scheduleFlip();

    std::shared_ptr<rt::Sprite> _pagesContainer;
    std::weak_ptr<rt::DisplayObjectContainer> _container;
    double _pageW = 0;
    double _pageH = 0;
    double _pageY = 0;
    std::shared_ptr<ITransitable> _leftPage;
    std::shared_ptr<ITransitable> _rightPage;
    std::string _status = NONE;
    // Bumped by init and finalize: a flip due from before sends nothing.
    std::uint64_t _generation = 0;
};
