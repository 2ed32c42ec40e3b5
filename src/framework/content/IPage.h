#pragma once

#include <memory>
#include <string>

class IPaper;
class ISpine;

// One entry of a book's reading order.
class IPage {
public:
    virtual ~IPage() = default;

    // None when the entry names no paper.
    virtual std::shared_ptr<IPaper> paper() const = 0;
    virtual std::shared_ptr<ISpine> spine() const = 0;
    // The id of its paper: the page id of the user's page data.
    virtual std::string id() const = 0;
    // Its position in the reading order, from 0.
    virtual int index() const = 0;
};
