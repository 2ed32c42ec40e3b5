#pragma once

#include "tools/Panel.h"

#include <memory>
#include <vector>

class CommandEvent;
class GraphicButton;
class PagingController;

namespace rt { class Event; }

// The toolbar's paging crumb: the paging wheel between the resource list,
// bookmark, history back and new window buttons, with the bookmark list
// and page list tabs above the bookmark button and the wheel. Which
// buttons show is read once, when the panel is built. Its width is fixed
// by its buttons; a size given to it changes only its height. The
// resource list button follows the resource index opening and closing
// whoever opens or closes it.
class PagingPanel : public Panel {
public:
    static constexpr double WHEEL_WIDTH = 197;
    static constexpr double WHEEL_HEIGHT = 33;
    // Where the wheel stands between the panel's top and the room left.
    static constexpr double WHEEL_DROP = 0.7;

    // The buttons the publish settings let show.
    struct Switches {
        bool resourceIndex = true;
        bool bookmark = true;
        bool pageHistory = true;
        // Also needs more than one book on the shelf.
        bool newWindow = true;
        // The settings in force (all on before they are in) and the shelf.
        static Switches fromSettings();
    };

    PagingPanel();
    explicit PagingPanel(Switches switches);
    ~PagingPanel() override;

    const std::shared_ptr<PagingController>& pagingController() const { return _pagingController; }
    double totalButtonsWidth() const { return _totalButtonsWidth; }
    // The height only; the width stays as built.
    void setSize(double width, double height) override;

    const std::shared_ptr<GraphicButton>& resourceListButton() const { return _btnResourceList; }
    const std::shared_ptr<GraphicButton>& bookmarkButton() const { return _btnBookmark; }
    const std::shared_ptr<GraphicButton>& bookmarkListButton() const { return _btnBookmarkList; }
    const std::shared_ptr<GraphicButton>& pageListButton() const { return _btnPageList; }
    const std::shared_ptr<GraphicButton>& historyBackButton() const { return _btnHistoryBack; }
    const std::shared_ptr<GraphicButton>& newWindowButton() const { return _btnNewWindow; }
    // Where the two-line separators stand, left to right.
    const std::vector<double>& separators() const { return _separators; }

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override;

private:
    void handlerResourceList(CommandEvent& event);
    void handlerResourceListClick(rt::Event& event);
    void handlerBookmarkListClick(rt::Event& event);
    void handlerPageListClick(rt::Event& event);
    std::shared_ptr<GraphicButton> _button(const char* id, const char* command, const char* type, bool shown);
    void _listenClick(const std::shared_ptr<GraphicButton>& button, void (PagingPanel::*handler)(rt::Event&));
    std::vector<std::shared_ptr<GraphicButton>> _buttons() const;

    Switches _switches;
    std::shared_ptr<GraphicButton> _btnResourceList;
    std::shared_ptr<GraphicButton> _btnBookmark;
    std::shared_ptr<GraphicButton> _btnBookmarkList;
    std::shared_ptr<GraphicButton> _btnPageList;
    std::shared_ptr<GraphicButton> _btnHistoryBack;
    std::shared_ptr<GraphicButton> _btnNewWindow;
    double _totalButtonsWidth = 0;
    std::shared_ptr<PagingController> _pagingController;
    std::vector<double> _separators;
    bool _commandListening = false;
};
