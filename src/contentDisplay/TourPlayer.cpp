/*
 * Holds the tour's weak links to the zoom tool, the window and the book, and drops them at
 * teardown before the base layer releases its own part.
 */
#include "contentDisplay/TourPlayer.h"

#include "contentDisplay/ContentContainer.h"
#include "framework/content/IBook.h"

TourPlayer::TourPlayer(std::shared_ptr<ContentContainer> target, std::weak_ptr<MultitouchTool> zoomTool,
                       std::weak_ptr<IContentWindow> window, std::weak_ptr<ToolManager> manager)
    : LayerTool(std::move(target), std::move(manager)), _zoomTool(std::move(zoomTool)), _window(std::move(window)) {}

void TourPlayer::_destoryUI() {
    _book.reset();
    _zoomTool.reset();
    _window.reset();
    LayerTool::_destoryUI();
}
