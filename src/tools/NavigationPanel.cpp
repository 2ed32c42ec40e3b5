/*
 * Shows the tour and home buttons, each tied to a command, and picks the page mode whenever the
 * reading screen announces a resize. The width is settled in _configUI from the button width and
 * the tour setting; _arrange places the buttons by the same two values, so they must change
 * together.
 */
#include "tools/NavigationPanel.h"

#include "app/EBook.h"
#include "app/ServiceRegistry.h"
#include "app/_PublishVariables.h"
#include "app/commander.h"
#include "app/ground.h"
#include "display/ExpandButton.h"
#include "framework/events/CommandState.h"
#include "framework/events/Commands.h"

namespace {

const char* const RESIZE_KEY = "navigationReaderResize";

bool tourShown() {
    // Without loaded settings the tour button is shown; only loaded ones can hide it.
    return !publishVariables || publishVariables->xml().isNull() || publishVariables->showTour();
}

} // namespace

NavigationPanel::NavigationPanel() : NavigationPanel(tourShown()) {}

NavigationPanel::NavigationPanel(bool showTour) : _showTour(showTour) {}

NavigationPanel::~NavigationPanel() = default;

void NavigationPanel::_configUI() {
    Panel::_configUI();
    _btnTour = addExpandButton("Tour_Open", Commands::TOUR_NEXT);
    // Built even when hidden, so _arrange can place it without a test.
    _btnTour->setVisible(_showTour);
    _btnHome = addExpandButton("Home", Commands::GOTO_HOME);
    const double slot = _buttonWidth + SPAN;
    // Calls the base directly, because this class's own setSize ignores the width.
    UIObject::setSize(_showTour ? 2 * slot : slot, _h);
}

void NavigationPanel::_configListeners() {
    Panel::_configListeners();
    if (finalized() || !reader) return;
    // Remembered so that the listener is later removed from this same screen, even if the global
    // reader has changed.
    _reader = reader;
    std::weak_ptr<NavigationPanel> weak = std::static_pointer_cast<NavigationPanel>(self());
    reader->addWeakEventListener(EBook::RESIZE, rt::ListenerId{this, RESIZE_KEY}, weak, [weak](rt::Event& e) {
        if (auto panel = weak.lock())
            if (!panel->finalized()) panel->handlerReaderResize(e);
    });
}

void NavigationPanel::_clearListeners() {
    Panel::_clearListeners();
    if (auto screen = _reader.lock()) screen->removeEventListener(EBook::RESIZE, rt::ListenerId{this, RESIZE_KEY});
    _reader.reset();
}

void NavigationPanel::_destoryUI() {
    for (const auto& button : {_btnTour, _btnHome}) {
        removeButton(button);
        // Released even when it is no longer the panel's child.
        if (button) button->finalize();
    }
    Panel::_destoryUI();
}

void NavigationPanel::setSize(double, double height) { UIObject::setSize(_w, height); }

void NavigationPanel::handlerReaderResize(rt::Event&) {
    if (!ground::inited()) return;
    // A square stage counts as not wide and gets single pages.
    const bool wide = ground::stageWidth() > ground::stageHeight();
    commander::dispatchCommand(wide ? Commands::PAGE_MODE_DOUBLE : Commands::PAGE_MODE_SINGLE, CommandState::EXECUTE,
                               false);
}

void NavigationPanel::_arrange() {
    if (!_btnHome) return;
    const double row = _h / 2 + 5;
    // Positions are button centres: a 60 px button stands at 31, with its left edge at 1, and the
    // home button after it at 31 + 60 + 1 = 92.
    const double first = 1 + _buttonWidth / 2;
    _btnTour->setPosition(first, row);
    const double home = _showTour ? first + _btnTour->width() + 1 : first;
    _btnHome->setPosition(home, row);
    // -1 stands for no separator, which _draw tests for.
    _separatorX = _showTour ? home - _buttonWidth / 2 - SPAN / 2 : -1;
}

void NavigationPanel::_draw() {
    graphics().clear();
    if (_separatorX >= 0) _drawSeparator(_separatorX);
}
