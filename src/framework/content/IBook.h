#pragma once

#include "framework/core/IObject.h"

#include <memory>
#include <optional>
#include <string>

class IBookMetadata;
class IManifestItem;
class ISpine;
class ITOC;
class ITour;

// One book of the shelf: its folders, its package model and its open count.
// A book's ISBN is its key everywhere.
class IBook : public virtual IObject {
public:
    virtual std::string dir() const = 0;
    virtual bool downloaded() const = 0;
    // The package document's address; none until the book definition is in.
    virtual std::optional<std::string> file() const = 0;
    virtual std::string pagesDir() const = 0;
    virtual std::string thumbnailsDir() const = 0;
    virtual std::string resourcesDir() const = 0;
    virtual bool opened() const = 0;
    virtual std::shared_ptr<IBookMetadata> metadata() const = 0;
    virtual std::shared_ptr<ITOC> toc() const = 0;
    virtual std::shared_ptr<ISpine> spine() const = 0;
    // Always none.
    virtual std::shared_ptr<ITour> tour() const = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual std::shared_ptr<IManifestItem> getItemById(const std::string& id) const = 0;
    virtual std::shared_ptr<IManifestItem> getItemByHref(const std::string& href) const = 0;
    virtual std::shared_ptr<IManifestItem> getItemByType(const std::string& type) const = 0;
};
