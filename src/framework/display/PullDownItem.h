#pragma once

#include "framework/display/IPullDown.h"
#include "framework/display/UIObject.h"

#include <memory>

namespace rt {
class Event;
class TextField;
} // namespace rt

// One row of a pull-down list: the item's label in the text format
// "caption" of "common.pulldown.item", highlighted with its fill
// "highlight" while the pointer is over it; otherwise no background. A
// missing item, or one without a label, is reported when the row is made
// and shows an empty label.
class PullDownItem : public UIObject {
public:
    explicit PullDownItem(IPullDown::ItemPtr item);

    const IPullDown::ItemPtr& item() const { return _item; }
    // The text the row shows.
    std::string text() const;

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override {}

private:
    void handlerPointer(rt::Event& event);

    IPullDown::ItemPtr _item;
    std::shared_ptr<rt::TextField> _label;
};
