/*
 * A drop-down list that opens upwards from its box. The children of _list are the only record of
 * the items, and a row's child index is its item index. _arrange keeps the rows standing above the
 * box at all times; opening merely enlarges the mask and the background in _draw. A click on the
 * caption or the button toggles the list, while a click on a row selects it, closes the list and
 * then sends CHANGE. A press elsewhere closes it through a global listener held only while the
 * list is open.
 */
#include "framework/display/PullDown.h"

#include "app/globalEventDispatcher.h"
#include "framework/core/create.h"
#include "framework/display/PullDownButtonOpen.h"
#include "framework/display/PullDownItem.h"
#include "framework/theme/StyleValue.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/text/TextField.h"

namespace {

const char* const TOGGLE_KEY = "pullDownToggle";
const char* const ROW_KEY = "pullDownRow";
const char* const STAGE_KEY = "pullDownStagePress";

} // namespace

PullDown::PullDown() : UIObject(themeStyle("common.pulldown")) {}

void PullDown::_configUI() {
    UIObject::_configUI();
    _mask = std::make_shared<rt::Shape>();
    _list = std::make_shared<rt::Sprite>();
    _list->setMask(_mask);
    const XMLTextFormat caption = _style.getStyle("item").getTextFormatByID("caption");
    _label = std::make_shared<rt::TextField>();
    _label->setSelectable(false);
    _label->setDefaultTextFormat(caption.toTextFormat());
    _label->setAlpha(StyleValue::drawable(caption.alpha()));
    _btnOpen = create<PullDownButtonOpen>();
    // The order of adding is the stacking order: the caption and the button must come after _list,
    // whose background would otherwise cover them.
    addChild(_mask);
    addChild(_list);
    addChild(_label);
    addChild(_btnOpen);
}

void PullDown::_configListeners() {
    UIObject::_configListeners();
    _label->addEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, TOGGLE_KEY},
                             [this](rt::Event& e) { handlerToggle(e); });
    _btnOpen->addEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, TOGGLE_KEY},
                               [this](rt::Event& e) { handlerToggle(e); });
}

void PullDown::_clearListeners() {
    UIObject::_clearListeners();
    if (_label) _label->removeEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, TOGGLE_KEY});
    if (_btnOpen) _btnOpen->removeEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, TOGGLE_KEY});
    // This listener sits on the global dispatcher, outside the pull-down's own tree, so releasing
    // the children would not remove it.
    _watchStage(false);
}

void PullDown::_destoryUI() {
    UIObject::_destoryUI();
    if (_label && _label->parent() == this) removeChild(_label);
    _label.reset();
    if (_btnOpen) {
        if (_btnOpen->parent() == this) removeChild(_btnOpen);
        _btnOpen->finalize();
        _btnOpen.reset();
    }
    if (_list) _list->setMask(nullptr);
    if (_mask && _mask->parent() == this) removeChild(_mask);
    _mask.reset();
    if (_list) {
        // Rows and their items belong to the owner: taken out, not released.
        for (int i = _list->numChildren() - 1; i >= 0; --i) {
            // Taken from the last to the first, so that no removal shifts the index of a row still
            // to come.
            auto row = _list->removeChildAt(i);
            row->removeEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, ROW_KEY});
        }
        if (_list->parent() == this) removeChild(_list);
        _list.reset();
    }
}

std::shared_ptr<PullDownItem> PullDown::_rowAt(unsigned index) const {
    if (!_list || index >= itemsCount()) return nullptr;
    // The cast relies on _list holding nothing but the PullDownItem rows that addItem puts there.
    return std::static_pointer_cast<PullDownItem>(_list->getChildAt(static_cast<int>(index)));
}

// Zero while there is no list, which makes the index checks built on it refuse every index.
unsigned PullDown::itemsCount() const { return _list ? static_cast<unsigned>(_list->numChildren()) : 0; }

IPullDown::ItemPtr PullDown::getItemAt(unsigned index) const {
    auto row = _rowAt(index);
    return row ? row->item() : nullptr;
}

IPullDown::ItemPtr PullDown::selectedItem() const {
    return _selectedIndex < 0 ? nullptr : getItemAt(static_cast<unsigned>(_selectedIndex));
}

void PullDown::addItem(ItemPtr item, bool renderNow) {
    if (finalized()) return;
    auto row = create<PullDownItem>(std::move(item));
    // The row's handler holds the pull-down weakly. A strong reference would close a ring from
    // pull-down to list to row to handler, and none of them would ever be freed.
    std::weak_ptr<PullDown> weak = std::static_pointer_cast<PullDown>(self());
    row->addWeakEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, ROW_KEY}, weak, [weak](rt::Event& e) {
        if (auto pullDown = weak.lock()) pullDown->handlerRowClick(e);
    });
    _list->addChild(row);
    row->setSize(_w, ITEM_HEIGHT);
    // Without renderNow the row has its size but no place until the next _arrange.
    if (renderNow) render();
}

IPullDown::ItemPtr PullDown::removeItemAt(unsigned index) {
    auto row = _rowAt(index);
    if (!row) return nullptr;
    // The local reference keeps the row alive once the list lets go of it, so its item can still
    // be returned.
    _list->removeChild(row);
    row->removeEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, ROW_KEY});
    return row->item();
}

void PullDown::setSelectedIndex(int index) {
    // The negative test comes before the cast, which would turn -1 into a huge number.
    if (finalized() || index < 0 || static_cast<unsigned>(index) >= itemsCount()) return;
    // Sends no CHANGE. Only a click on a row does, so an owner can set the choice without hearing
    // its own change.
    _selectedIndex = index;
    _label->setText(_rowAt(static_cast<unsigned>(index))->text());
}

void PullDown::setSelectedItemByLabel(const std::string&) {}

std::string PullDown::labelText() const { return _label ? _label->text() : std::string(); }

void PullDown::setOpened(bool value) {
    if (finalized()) return;
    _opened = value;
    // Drawing is enough, with no _arrange, because the rows already stand in place. _draw reads
    // _opened, so the flag is set first.
    _draw();
    _watchStage(value);
}

void PullDown::_watchStage(bool on) {
    if (!on) {
        globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, STAGE_KEY});
        return;
    }
    std::weak_ptr<PullDown> weak = std::static_pointer_cast<PullDown>(self());
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, STAGE_KEY}, weak,
                                                [weak](rt::Event& e) {
                                                    if (auto pullDown = weak.lock()) pullDown->handlerStagePress(e);
                                                });
}

void PullDown::handlerToggle(rt::Event&) {
    if (finalized()) return;
    setOpened(!_opened);
}

void PullDown::handlerRowClick(rt::Event& event) {
    if (finalized()) return;
    // The index is looked up at the time of the click, so rows added or removed since this one was
    // made do not matter.
    const int index = _list->getChildIndex(dynamic_cast<rt::DisplayObject*>(event.currentTarget()));
    if (index < 0) return;
    // The change handler may release the pull-down: it stays alive here.
    auto keep = self();
    setSelectedIndex(index);
    setOpened(false);
    // Last: a handler that removes the pull-down leaves nothing to change.
    dispatchEvent(rt::Event(CHANGE));
}

void PullDown::handlerStagePress(rt::Event&) {
    if (finalized() || !_opened) return;
    auto* stage = this->stage();
    if (stage) {
        // The box together with the open rows above it.
        if (getBounds(stage).contains(stage->mouseX(), stage->mouseY())) return;
    }
    setOpened(false);
}

void PullDown::_arrange() {
    if (!_btnOpen) return;
    // In a box 100 by 20 the button is 10 by 17 at (88.5, 1.5), and the caption fills x 1.5 to
    // 88.5 beside it, leaving a margin of 1.5 all round.
    _btnOpen->setSize(10, _h - 3);
    _btnOpen->setPosition(_w - 10 - 1.5, 1.5);
    _label->setPosition(1.5, 1.5);
    _label->setWidth(_btnOpen->x() - 1.5);
    _label->setHeight(_btnOpen->height());
    const int n = _list->numChildren();
    for (int i = 0; i < n; ++i) {
        auto row = std::static_pointer_cast<PullDownItem>(_list->getChildAt(i));
        // The box's top is y 0 and the rows stack above it: of three, the first lies at -3 ×
        // ITEM_HEIGHT and the last at -ITEM_HEIGHT, touching the box.
        row->setPosition(0, -(n - i) * ITEM_HEIGHT);
        row->setSize(_w, ITEM_HEIGHT);
        if (row->invalidated()) row->render();
    }
    // Owners call render to have the whole box drawn, the children too,
    // whether or not a render pass follows.
    if (_btnOpen->invalidated()) _btnOpen->render();
}

void PullDown::_draw() {
    if (!_list || !_mask) return;
    // Closed, this is 0, so the mask covers just the box and hides the rows above it.
    const double rows = _opened ? ITEM_HEIGHT * _list->numChildren() : 0;
    auto& clip = _mask->graphics();
    clip.clear();
    clip.beginFill(0, 0);
    // One unit wider and taller than the box, which leaves room for the border line on the right
    // and bottom edges.
    clip.drawRect(0, -rows, _w + 1, _h + rows + 1);
    clip.endFill();
    // Drawn on the surface of _list itself, which lies under its children, so the background stays
    // behind the rows.
    auto& box = _list->graphics();
    box.clear();
    _style.getLineByID("border").lineStyle(box);
    _style.getFillByID("bg").beginFill(box);
    box.drawRect(0, -rows, _w, _h + rows);
    box.endFill();
}
