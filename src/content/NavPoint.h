#pragma once

#include "content/XMLBase.h"
#include "framework/content/INavPoint.h"

#include <string>

// A view of one `navPoint` element of a table of contents; every lookup
// makes a new one.
class NavPoint : public XMLBase, public INavPoint {
public:
    // Made through XMLBase::make.
    explicit NavPoint(XmlNode navPoint);

    std::string id() const override { return _id; }
    int order() const override { return _playOrder; }
    std::string label() const override;
    std::string href() const override { return _href; }
    int childrenCount() const override;
    std::shared_ptr<INavPoint> getChildAt(int index) const override;

protected:
    void _checkStructure(const XmlNode& element) override;

private:
    std::string _ns;
    std::string _href;
    std::string _id;
    int _playOrder;
};
