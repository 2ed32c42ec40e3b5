#pragma once

#include <memory>
#include <string>

// One entry of a table of contents.
class INavPoint {
public:
    virtual ~INavPoint() = default;

    virtual std::string id() const = 0;
    virtual int order() const = 0;
    virtual std::string label() const = 0;
    // The page image it shows, relative to the pages folder.
    virtual std::string href() const = 0;
    virtual int childrenCount() const = 0;
    // A new point over that child; none outside 0 .. childrenCount - 1.
    virtual std::shared_ptr<INavPoint> getChildAt(int index) const = 0;
};
