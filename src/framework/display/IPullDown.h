#pragma once

#include "framework/display/IUIObject.h"

#include <any>
#include <memory>
#include <optional>
#include <string>

// A compact single-choice list. Its items are the caller's own objects: the
// list reads only their label; callers keep what else they need in data
// (or in a class of their own derived from Item).
class IPullDown : public virtual IUIObject {
public:
    struct Item {
        Item() = default;
        Item(std::optional<std::string> text, std::any value = {})
            : label(std::move(text)), data(std::move(value)) {}
        virtual ~Item() = default;

        // The text shown; an item without one is reported when its row is made.
        std::optional<std::string> label;
        std::any data;
    };
    using ItemPtr = std::shared_ptr<Item>;

    virtual int selectedIndex() const = 0;
    // An index outside the rows is ignored.
    virtual void setSelectedIndex(int index) = 0;
    // None when the chosen index names no row.
    virtual ItemPtr selectedItem() const = 0;
    virtual unsigned itemsCount() const = 0;
    // With render set the list is arranged and drawn at once.
    virtual void addItem(ItemPtr item, bool render = false) = 0;
    // None out of range.
    virtual ItemPtr getItemAt(unsigned index) const = 0;
    // Takes the row out and gives its item; none out of range.
    virtual ItemPtr removeItemAt(unsigned index) = 0;
    virtual void setSelectedItemByLabel(const std::string& label) = 0;
};
