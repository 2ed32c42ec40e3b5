/*
 * Builds the paging toolbar, a row of buttons around the paging wheel. The switches, fixed at
 * construction, decide which buttons are visible, and _configUI derives the panel's width from
 * their number. _arrange places the visible parts from left to right and leaves the separator
 * positions in _separators, from which _draw paints them, so a layout has to come before the
 * drawing. Each button gets its command when it is made; three also have click handlers that
 * toggle views of the reader, and the resource list button follows its command's state on the bus.
 */
#include "tools/PagingPanel.h"

#include "app/EBook.h"
#include "app/PageView.h"
#include "app/ServiceRegistry.h"
#include "app/_Bookshelf.h"
#include "app/_PublishVariables.h"
#include "app/commander.h"
#include "display/resourceIndex/ResourcesView.h"
#include "framework/core/create.h"
#include "framework/display/ButtonType.h"
#include "framework/display/GraphicButton.h"
#include "framework/events/CommandEvent.h"
#include "framework/events/CommandState.h"
#include "framework/events/Commands.h"
#include "runtime/input/MouseEvent.h"
#include "tools/PagingController.h"

#include <cmath>

namespace {

const char* const CLICK_KEY = "pagingPanelClick";
const char* const RESOURCE_LIST_KEY = "pagingPanelResourceList";

} // namespace

PagingPanel::Switches PagingPanel::Switches::fromSettings() {
    Switches s;
    // Before the settings are in, the built-in defaults: every button.
    if (publishVariables && !publishVariables->xml().isNull()) {
        s.resourceIndex = publishVariables->showResourceIndex();
        s.bookmark = publishVariables->showBookmark();
        s.pageHistory = publishVariables->showPageHistory();
        s.newWindow = publishVariables->showNewWindow();
    }
    // This holds for the defaults as well: without a bookshelf, or with a single book on it, the
    // button for a new window stays hidden.
    s.newWindow = s.newWindow && bookshelf && bookshelf->booksCount() > 1;
    return s;
}

PagingPanel::PagingPanel() : PagingPanel(Switches::fromSettings()) {}

PagingPanel::PagingPanel(Switches switches) : _switches(switches) {}

PagingPanel::~PagingPanel() = default;

std::shared_ptr<GraphicButton> PagingPanel::_button(const char* id, const char* command, const char* type,
                                                    bool shown) {
    auto button = createGraphicButton(id, command, type);
    // A button that is switched off is still made and added, only invisible, so _arrange can ask
    // for visible() without testing for null.
    button->setVisible(shown);
    addChild(button);
    return button;
}

void PagingPanel::_configUI() {
    Panel::_configUI();
    using T = ButtonType;
    const Switches& s = _switches;
    _btnResourceList = _button("ResourceList_Open", Commands::RESOURCE_LIST, T::TOGGLE, s.resourceIndex);
    _btnBookmark = _button("Bookmark_Add", Commands::BOOKMARK_ADD, T::COMMON, s.bookmark);
    _btnBookmarkList = _button("BookmarkList_Open", Commands::BOOKMARK_LIST_OPEN, T::TOGGLE, s.bookmark);
    _btnHistoryBack = _button("History_Back", Commands::HISTORY_BACK, T::COMMON, s.pageHistory);
    _btnNewWindow = _button("ContentWindow_New", Commands::WINDOW_ADD, T::COMMON, s.newWindow);
    _pagingController = create<PagingController>();
    addChild(_pagingController);
    // Added after the wheel so that it lies above it. The wheel takes presses 20 px beyond its
    // strip and could otherwise catch those meant for this button.
    _btnPageList = _button("PageList_Open", Commands::PAGE_LIST_OPEN, T::TOGGLE, true);

    // The bookmark pair counts once, the page list not at all.
    const int n = s.newWindow + s.resourceIndex + s.bookmark + s.pageHistory;
    _totalButtonsWidth = _buttonWidth * n + n * (n - 1);
    // The base's setSize is called directly, because the panel's own ignores the width it is
    // given.
    UIObject::setSize(WHEEL_WIDTH + _totalButtonsWidth, _h);
    _pagingController->setSize(_w - _totalButtonsWidth, WHEEL_HEIGHT);
}

void PagingPanel::_listenClick(const std::shared_ptr<GraphicButton>& button, void (PagingPanel::*handler)(rt::Event&)) {
    std::weak_ptr<PagingPanel> weak = std::static_pointer_cast<PagingPanel>(self());
    button->addWeakEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, CLICK_KEY}, weak, [weak, handler](rt::Event& e) {
        if (auto panel = weak.lock())
            if (!panel->finalized()) ((*panel).*handler)(e);
    });
}

void PagingPanel::_configListeners() {
    Panel::_configListeners();
    _listenClick(_btnResourceList, &PagingPanel::handlerResourceListClick);
    _listenClick(_btnBookmarkList, &PagingPanel::handlerBookmarkListClick);
    _listenClick(_btnPageList, &PagingPanel::handlerPageListClick);
    // A panel already finalized must not register with the bus, as no later _clearListeners would
    // take the handler off.
    if (finalized()) return;
    // The bus holds its handlers strongly: this one reaches the panel only
    // while it lives and is removed with the panel's listeners.
    std::weak_ptr<PagingPanel> weak = std::static_pointer_cast<PagingPanel>(self());
    commander::addCommandListener(Commands::RESOURCE_LIST, rt::ListenerId{this, RESOURCE_LIST_KEY}, [weak](CommandEvent& e) {
        if (auto panel = weak.lock())
            if (!panel->finalized()) panel->handlerResourceList(e);
    });
    _commandListening = true;
}

void PagingPanel::_clearListeners() {
    Panel::_clearListeners();
    for (const auto& button : {_btnResourceList, _btnBookmarkList, _btnPageList})
        if (button) button->removeEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, CLICK_KEY});
    // The flag is true only between the add and the remove, so a call before the listeners are set
    // up, or a second one, leaves the bus alone.
    if (_commandListening) {
        _commandListening = false;
        commander::removeCommandListener(Commands::RESOURCE_LIST, rt::ListenerId{this, RESOURCE_LIST_KEY});
    }
}

std::vector<std::shared_ptr<GraphicButton>> PagingPanel::_buttons() const {
    return {_btnResourceList, _btnBookmark, _btnBookmarkList, _btnHistoryBack, _btnNewWindow, _btnPageList};
}

void PagingPanel::_destoryUI() {
    // The buttons and the wheel go first, while the base class still has its own parts.
    for (const auto& button : _buttons()) removeButton(button);
    if (_pagingController) {
        _pagingController->finalize();
        if (_pagingController->parent() == this) removeChild(_pagingController);
    }
    Panel::_destoryUI();
}

// The width follows from the wheel and the buttons shown, so only the height is taken from the
// caller.
void PagingPanel::setSize(double, double height) { UIObject::setSize(_w, height); }

// --- What a tap also does ---

void PagingPanel::handlerResourceList(CommandEvent& event) {
    // The button follows the command's state rather than the click, so it also changes when the
    // command was sent from elsewhere. STANDBY activates it and any other state clears it.
    if (_btnResourceList) _btnResourceList->setActivited(event.state == CommandState::STANDBY);
}

void PagingPanel::handlerResourceListClick(rt::Event&) {
    // Without a reader or its resource index the click toggles nothing.
    if (reader && reader->resourceIndex()) reader->resourceIndex()->toggle();
}

void PagingPanel::handlerBookmarkListClick(rt::Event&) {
    if (reader && reader->pagesIndex()) reader->pagesIndex()->toggleBookmark();
}

void PagingPanel::handlerPageListClick(rt::Event&) {
    if (reader && reader->pagesIndex()) reader->pagesIndex()->togglePageList();
}

// --- Layout ---

void PagingPanel::_arrange() {
    // The wheel stands for all the parts: until _configUI has made it there is nothing to place.
    if (!_pagingController) return;
    // _arrange runs again with each new layout, and without this the old separators would still be
    // drawn.
    _separators.clear();
    const double row = _h / 2 + 5;
    const double half = SPAN / 2;
    double x = 0;
    if (_btnResourceList->visible()) {
        _btnResourceList->setPosition(1 + _btnResourceList->width() / 2, row);
        // Buttons are placed by their centre, while x is the left edge of the next part after a
        // gap of 1. A button 40 wide has its centre at 21 and leaves x at 42.
        x = _btnResourceList->x() + _btnResourceList->width() / 2 + 1;
    }
    if (_btnBookmark->visible()) {
        const double centre = x + _btnBookmark->width() / 2;
        // The two bookmark buttons share one column, the list button at the top edge and the other
        // in the row, which is why they count once in the width.
        _btnBookmarkList->setPosition(centre, _btnBookmarkList->height() / 2);
        _btnBookmark->setPosition(centre, row);
        _separators.push_back(centre - _btnBookmark->width() / 2 - half);
        x = centre + _btnBookmark->width() / 2 + 1;
    }
    // WHEEL_DROP is the share of the spare height that goes above the wheel, rounded down to a
    // whole pixel.
    _pagingController->setPosition(x, std::floor((_h - WHEEL_HEIGHT) * WHEEL_DROP));
    _separators.push_back(x - half);
    // Centred over the wheel at the top edge, the page list button takes no width of its own, so x
    // does not move for it.
    _btnPageList->setPosition(x + _pagingController->width() / 2, _btnPageList->height() / 2);
    x += _pagingController->width() + 1;
    for (const auto& button : {_btnHistoryBack, _btnNewWindow}) {
        // A hidden button leaves x as it is, so the next one closes up.
        if (!button->visible()) continue;
        const double centre = x + button->width() / 2;
        button->setPosition(centre, row);
        _separators.push_back(centre - _btnBookmark->width() / 2 - half);
        x = centre + button->width() / 2 + 1;
    }
}

void PagingPanel::_draw() {
    graphics().clear();
    for (double x : _separators) _drawSeparator(x);
}
