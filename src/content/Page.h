#pragma once

#include "content/XMLBase.h"
#include "framework/content/IPage.h"

#include <memory>
#include <string>

class Paper;
class Spine;

// One spine entry, bound to the paper its `idref` names.
class Page : public XMLBase, public IPage {
public:
    // Made by the spine through XMLBase::make, then bound.
    Page(XmlNode itemref, std::weak_ptr<Spine> spine, int index);

    std::shared_ptr<IPaper> paper() const override;
    std::shared_ptr<ISpine> spine() const override;
    std::string id() const override { return _src.attribute("idref"); }
    int index() const override { return _index; }

protected:
    void _checkStructure(const XmlNode& element) override;

private:
    friend class Spine;
    // Looks the paper up in the book; an entry naming no paper is reported
    // (10027, shown) and kept without one.
    void bind();

    std::weak_ptr<Spine> _spine;
    std::shared_ptr<Paper> _paper;
    int _index;
};
