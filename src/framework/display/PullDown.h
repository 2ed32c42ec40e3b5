#pragma once

#include "framework/display/IPullDown.h"
#include "framework/display/UIObject.h"

#include <memory>

class PullDownButtonOpen;
class PullDownItem;

namespace rt {
class Event;
class Shape;
class Sprite;
class TextField;
} // namespace rt

// A compact single-choice list drawn from "common.pulldown". Closed, a
// bordered box with the chosen item's label and a small open button; a
// click on either opens the list, whose rows unroll upward above the box.
// A click on a row chooses it, closes the list and announces "change"; a
// press anywhere outside closes it without a change. The owner sizes it to
// the box and calls render.
class PullDown : public UIObject, public IPullDown {
public:
    static constexpr const char* CHANGE = "change";
    static constexpr double ITEM_HEIGHT = 20;

    PullDown();

    int selectedIndex() const override { return _selectedIndex; }
    void setSelectedIndex(int index) override;
    ItemPtr selectedItem() const override;
    unsigned itemsCount() const override;
    void addItem(ItemPtr item, bool render = false) override;
    ItemPtr getItemAt(unsigned index) const override;
    // The chosen index stays as it was.
    ItemPtr removeItemAt(unsigned index) override;
    // Does nothing.
    void setSelectedItemByLabel(const std::string& label) override;

    bool opened() const { return _opened; }
    // Redraws at once; while open, presses anywhere on the stage are watched.
    void setOpened(bool value);

    // The box's label, as shown.
    std::string labelText() const;

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override;

private:
    void handlerToggle(rt::Event& event);
    void handlerRowClick(rt::Event& event);
    void handlerStagePress(rt::Event& event);
    void _watchStage(bool on);
    std::shared_ptr<PullDownItem> _rowAt(unsigned index) const;

    std::shared_ptr<rt::TextField> _label;
    std::shared_ptr<PullDownButtonOpen> _btnOpen;
    std::shared_ptr<rt::Sprite> _list;
    std::shared_ptr<rt::Shape> _mask;
    int _selectedIndex = 0;
    bool _opened = false;
};
