#pragma once

#include "framework/display/UIObject.h"

#include <memory>
#include <string>

class DistributedPanel;
class NavigationPanel;
class PagingController;
class PagingPanel;
class PresentExtensions;

namespace rt { class Event; }

// The bottom toolbar: three reorderable crumbs side by side, the extension
// container (sharing what the other two leave), the paging panel and the
// navigation panel. Lifting the crumbs apart closes every extension. A
// change of status announces a plain "resize", on which the reading screen
// lays itself out again. finalize releases the frame and the three panels,
// with the extension slots, the floating holders and a drag under way.
class FeaturePanel : public UIObject {
public:
    static constexpr double ALL_EXTENSIONS_HEIGHT = 70;
    static constexpr const char* RESIZE = "resize";

    FeaturePanel();
    ~FeaturePanel() override;

    const std::string& status() const { return _status; }
    // Renders at once; a new value announces "resize".
    void setStatus(const std::string& status);
    const std::string& align() const { return _align; }
    void setAlign(const std::string& align) { _align = align; }

    const std::shared_ptr<PresentExtensions>& presentsExtsContainer() const { return _extensions; }
    std::shared_ptr<PagingController> pagingController() const;
    const std::shared_ptr<PagingPanel>& pagingPanel() const { return _pagingPanel; }
    const std::shared_ptr<NavigationPanel>& navigationPanel() const { return _navigationPanel; }
    const std::shared_ptr<DistributedPanel>& distributedPanel() const { return _distributedPanel; }

    // Closes the open menu slot and every slotted extension.
    void closeAll();

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override;

private:
    void handlerSplitPanels(rt::Event& event);

    std::shared_ptr<DistributedPanel> _distributedPanel;
    std::shared_ptr<PresentExtensions> _extensions;
    std::shared_ptr<PagingPanel> _pagingPanel;
    std::shared_ptr<NavigationPanel> _navigationPanel;
    std::string _align;
    std::string _status;
};
