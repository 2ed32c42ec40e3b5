#pragma once

#include "tools/Panel.h"

#include <memory>

class EBook;
class ExpandButton;

namespace rt { class Event; }

// The toolbar's navigation crumb: the tour and home buttons. After every
// re-layout of the reading screen that a stage resize caused it sends the
// page-mode command that fits the stage: double pages when it is wider
// than high, else single. Its width is fixed by its buttons; a size given
// to it changes only its height.
class NavigationPanel : public Panel {
public:
    // The tour button as the publish settings say (shown before they are in).
    NavigationPanel();
    explicit NavigationPanel(bool showTour);
    ~NavigationPanel() override;

    const std::shared_ptr<ExpandButton>& tourButton() const { return _btnTour; }
    const std::shared_ptr<ExpandButton>& homeButton() const { return _btnHome; }
    // Where the separator stands; none without the tour button.
    double separatorX() const { return _separatorX; }

    // The height only; the width stays as built.
    void setSize(double width, double height) override;

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override;

private:
    void handlerReaderResize(rt::Event& event);

    bool _showTour;
    std::shared_ptr<ExpandButton> _btnTour;
    std::shared_ptr<ExpandButton> _btnHome;
    double _separatorX = -1;
    // The reading screen of the session it was built in.
    std::weak_ptr<EBook> _reader;
};
