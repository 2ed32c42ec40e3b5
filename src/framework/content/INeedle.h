#pragma once

#include "framework/content/ISpine.h"
#include "framework/core/IObject.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>
#include <optional>

// The reading position of a book, shared by every window that shows it: the
// spine pages in view, one (single-page mode) or two (double-page mode) at a
// time. Announces NeedleEvent "beforeMove" (cancelable) and "afterMove" on
// every move and "changeBlockSize" when the mode changes.
class INeedle : public rt::EventDispatcher, public virtual IObject {
public:
    virtual std::shared_ptr<ISpine> spine() const = 0;
    virtual void setPlaySize(int size) = 0;
    virtual int playSize() const = 0;
    // The block sizes of the papers in view, summed.
    virtual int blockSize() const = 0;
    virtual const PageList& pages() const = 0;
    virtual int firstIndex() const = 0;
    virtual int lastIndex() const = 0;
    virtual int currentIndex() const = 0;
    // The view a move to index would show at that size; none for an index
    // the cursor cannot go to. Changes nothing.
    virtual std::optional<PageList> getPagesByIndex(int index, unsigned size) const = 0;
    virtual void reset() = 0;
    // True when the cursor moved.
    virtual bool goTo(int index) = 0;
    virtual bool next() = 0;
    virtual bool prev() = 0;
};
