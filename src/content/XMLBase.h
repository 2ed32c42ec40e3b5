#pragma once

#include "framework/core/IObject.h"
#include "framework/utils/XmlNode.h"

#include <memory>
#include <string>
#include <utility>

// The base of the records built from one XML element (manifest items, pages,
// the spine, nav points). Each checks its element when it is made, whatever
// the configuration says, and only warns: message 10005 per missing part.
class XMLBase : public virtual IObject {
public:
    // Constructs the record, then reports an absent element or runs the
    // record's own checks: the checks are virtual, so they cannot run from
    // the base constructor.
    template <class T, class... Args> static std::shared_ptr<T> make(Args&&... args) {
        auto record = std::make_shared<T>(std::forward<Args>(args)...);
        record->XMLBase::initialize();
        return record;
    }

    const XmlNode& src() const { return _src; }
    void finalize() override {}

protected:
    explicit XMLBase(XmlNode src) : _src(std::move(src)) {}

    // The record's checks of its element; nothing in the base.
    virtual void _checkStructure(const XmlNode& element);
    // Warning 10005 for a missing part: the element's markup as resource, its
    // qualified name and the part (".@href") as value.
    void _warnMissing(const std::string& cls, const std::string& part) const;
    // Warns when the element has no such attribute; true when it has it.
    bool _checkAttribute(const std::string& cls, const std::string& name) const;

    XmlNode _src;

private:
    void initialize();
};
