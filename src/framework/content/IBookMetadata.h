#pragma once

#include "framework/core/IObject.h"

#include <QDateTime>

#include <optional>
#include <string>

// What a book's package says of the book.
class IBookMetadata : public virtual IObject {
public:
    virtual std::string title() const = 0;
    virtual std::string language() const = 0;
    virtual std::string identifier() const = 0;
    virtual std::string subject() const = 0;
    virtual std::string description() const = 0;
    virtual std::string relation() const = 0;
    virtual std::string creator() const = 0;
    virtual std::string publisher() const = 0;
    virtual QDateTime dateFrom() const = 0;
    virtual QDateTime dateTo() const = 0;
    virtual std::string rights() const = 0;
    // The book's key everywhere; none when the package names no ISBN.
    virtual std::optional<std::string> ISBN() const = 0;
    // A BookDirection value.
    virtual std::string direction() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual unsigned thumbnailWidth() const = 0;
    virtual unsigned thumbnailHeight() const = 0;
};
