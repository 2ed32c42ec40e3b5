#pragma once

#include "framework/display/UIObject.h"
#include "framework/utils/XmlNode.h"

#include <memory>
#include <vector>

namespace rt {
class Event;
class TextField;
} // namespace rt

// One tab of the bookshelf's tab strip: a group of the bookshelf definition
// (an `order/group`, or `order` itself), captioned with its `caption` and
// drawn with the shelf's group fills (_StandardMenu).
class BookGroup : public UIObject {
public:
    static constexpr double SPAN = 10;

    explicit BookGroup(XmlNode group);
    ~BookGroup() override;

    // The group's bookref elements, in document order.
    std::vector<XmlNode> books() const;
    const XmlNode& group() const { return _group; }
    bool selected() const { return _selected; }
    void setSelected(bool value);
    const std::shared_ptr<rt::TextField>& caption() const { return _caption; }

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _destoryUI() override;
    void _draw() override;

private:
    enum class Look { Normal, Over, Selected };
    void handlerPointer(rt::Event& event);
    void paint(Look look);

    XmlNode _group;
    std::shared_ptr<rt::TextField> _caption;
    bool _selected = false;
    // From a press on the tab until the pointer leaves it.
    bool _pressed = false;
};
