/*
 * Builds the toolbar's frame and its three panels, hands the panels to the frame as crumbs, and
 * takes both apart again. A split event from the global dispatcher ends in closeAll, and a change
 * of status ends in RESIZE for whoever listens on the toolbar. Size flows from _w and _h into the
 * frame, which is then rendered at once.
 */
#include "tools/FeaturePanel.h"

#include "app/globalEventDispatcher.h"
#include "framework/core/create.h"
#include "framework/events/DistributedPanelEvent.h"
#include "tools/DistributedPanel.h"
#include "tools/FeaturePanelAlignment.h"
#include "tools/FeaturePanelStatus.h"
#include "tools/NavigationPanel.h"
#include "tools/PagingPanel.h"
#include "tools/PresentExtensions.h"

namespace {

// Together with this it forms the listener's id, so adding and removing must use the same pair.
const char* const SPLIT_KEY = "toolbarSplitPanels";

} // namespace

FeaturePanel::FeaturePanel() : _align(FeaturePanelAlignment::BOTTOM), _status(FeaturePanelStatus::NORMAL) {}

FeaturePanel::~FeaturePanel() = default;

void FeaturePanel::_configUI() {
    UIObject::_configUI();
    _extensions = create<PresentExtensions>();
    _navigationPanel = create<NavigationPanel>();
    _pagingPanel = create<PagingPanel>();
    _distributedPanel = create<DistributedPanel>();
    _distributedPanel->addCrumb(_extensions, 0);
    _distributedPanel->addCrumb(_pagingPanel, -1);
    _distributedPanel->addCrumb(_navigationPanel, -1);
    addChild(_distributedPanel);
}

void FeaturePanel::_configListeners() {
    UIObject::_configListeners();
    // The handler holds the toolbar weakly, so the global dispatcher doesn't keep it alive. The
    // finalized() test covers a toolbar that is finished but still referenced elsewhere.
    std::weak_ptr<FeaturePanel> weak = std::static_pointer_cast<FeaturePanel>(self());
    globalEventDispatcher::addWeakEventListener(DistributedPanelEvent::SPLIT_PANELS, rt::ListenerId{this, SPLIT_KEY},
                                                weak, [weak](rt::Event& e) {
                                                    if (auto toolbar = weak.lock())
                                                        if (!toolbar->finalized()) toolbar->handlerSplitPanels(e);
                                                });
}

void FeaturePanel::_clearListeners() {
    UIObject::_clearListeners();
    globalEventDispatcher::removeEventListener(DistributedPanelEvent::SPLIT_PANELS, rt::ListenerId{this, SPLIT_KEY});
}

void FeaturePanel::_destoryUI() {
    UIObject::_destoryUI();
    if (_distributedPanel) {
        _distributedPanel->finalize();
        if (_distributedPanel->parent() == this) removeChild(_distributedPanel);
    }
    // The crumbs let go of the panels: they are the toolbar's.
    for (const std::shared_ptr<UIObject>& panel :
         std::initializer_list<std::shared_ptr<UIObject>>{_extensions, _pagingPanel, _navigationPanel}) {
        if (!panel) continue;
        // The parent is asked for, not assumed, because a panel hangs wherever its crumb put it.
        if (auto* holder = panel->parent()) holder->removeChild(panel);
        panel->finalize();
    }
}

// Null until _configUI has built the paging panel.
std::shared_ptr<PagingController> FeaturePanel::pagingController() const {
    return _pagingPanel ? _pagingPanel->pagingController() : nullptr;
}

void FeaturePanel::setStatus(const std::string& status) {
    if (finalized()) return;
    // Compared before the assignment. Setting "normal" over "normal" renders again but stays
    // silent.
    const bool changed = status != _status;
    _status = status;
    // Rendered before the event goes out, so listeners meet the toolbar in its new state.
    render();
    if (changed) dispatchEvent(rt::Event(RESIZE));
}

void FeaturePanel::closeAll() {
    if (_extensions) _extensions->closeAllExtensions();
}

void FeaturePanel::handlerSplitPanels(rt::Event&) { closeAll(); }

void FeaturePanel::_arrange() {
    if (!_distributedPanel) return;
    _distributedPanel->setPosition(0, 0);
    _distributedPanel->setSize(_w, _h);
    // The toolbar is laid out whole, at once.
    _distributedPanel->render();
}

// The frame draws everything.
void FeaturePanel::_draw() { graphics().clear(); }
