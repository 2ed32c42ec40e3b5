#pragma once

#include "framework/core/IObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IManifestItem;
class INavPoint;

using NavPointList = std::vector<std::shared_ptr<INavPoint>>;

// A book's table of contents. Every lookup gives new nav points; without a
// document every lookup finds nothing.
class ITOC : public virtual IObject {
public:
    virtual std::string title() const = 0;
    virtual std::shared_ptr<INavPoint> getNavPointByOrder(int order) const = 0;
    virtual std::shared_ptr<INavPoint> getNavPointByFileName(const std::string& fileName) const = 0;
    virtual std::shared_ptr<INavPoint> getNavPointByItem(const IManifestItem& item) const = 0;
    virtual std::shared_ptr<INavPoint> getNavPointByID(const std::string& id) const = 0;
    // No types are defined: always none.
    virtual std::optional<NavPointList> getNavPointsByType(int type) const = 0;
    // Level 1 is the top level; none for a level below 1.
    virtual std::optional<NavPointList> getNavPointsByLevel(int level) const = 0;
};
