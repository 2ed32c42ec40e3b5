#pragma once

#include "framework/core/IObject.h"

#include <memory>
#include <string>

class IBook;

// One file of a book's package.
class IManifestItem : public virtual IObject {
public:
    virtual std::string id() const = 0;
    // None once the book is gone.
    virtual std::shared_ptr<IBook> book() const = 0;
    // Relative to the book's pages folder.
    virtual std::string href() const = 0;
    // The type and title of the guide reference that names the item; empty
    // when none does.
    virtual std::string type() const = 0;
    virtual std::string title() const = 0;
};
