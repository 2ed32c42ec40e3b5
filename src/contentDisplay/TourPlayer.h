#pragma once

#include "contentDisplay/LayerTool.h"
#include "framework/display/ITourPlayer.h"

#include <memory>

class ContentContainer;
class IBook;
class IContentWindow;
class MultitouchTool;

// The window tool "tour", above the content: switched on with the window's
// tools, it never takes pointer input. It keeps the window's book; the tour
// itself takes no steps yet.
class TourPlayer : public LayerTool, public ITourPlayer {
public:
    TourPlayer(std::shared_ptr<ContentContainer> target, std::weak_ptr<MultitouchTool> zoomTool,
               std::weak_ptr<IContentWindow> window, std::weak_ptr<ToolManager> manager);

    bool autoEnable() const override { return true; }
    // Only a flag: pointer input stays off.
    bool enabled() const override { return _enabled; }
    void setEnabled(bool on) override { _enabled = on; }

    // Given by the window at every opening.
    void setBook(const std::shared_ptr<IBook>& book) { _book = book; }
    std::shared_ptr<IBook> book() const { return _book.lock(); }

    unsigned orderCount() const override { return 0; }
    unsigned order() const override { return 0; }
    void reset() override {}
    void prev() override {}
    void next() override {}

protected:
    // No hit area: the tour lets every touch through.
    void _draw() override {}
    void _destoryUI() override;

private:
    std::weak_ptr<MultitouchTool> _zoomTool;
    std::weak_ptr<IContentWindow> _window;
    // The books belong to the shelf.
    std::weak_ptr<IBook> _book;
    bool _enabled = false;
};
