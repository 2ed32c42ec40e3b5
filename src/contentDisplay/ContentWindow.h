#pragma once

#include "framework/display/IContentWindow.h"
#include "framework/display/UIObject.h"
#include "framework/utils/MediaCacher.h"
#include "runtime/core/Scheduler.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CommandEvent;
class ContentContainer;
class INeedle;
class IPaper;
class PaperLoader;
class SlideManager;
class ToolManager;

namespace rt {
class Event;
class Sprite;
} // namespace rt

// A window showing one open book. It follows the book's needle: at every
// move it loads the pages of the needle's view through its page cache (the
// loaders of recent pages, least recently used out first), has its slide
// manager put them in place singly or as a spread, and announces
// "pageLoaded" once per opening, turn and page-mode change, when every page
// of the view has shown. It carries the paper layers over the pages and a
// tool manager with the window tools, and hears "flipToLeft",
// "flipToRight", "pageModeSingle" and "pageModeDouble" on the command bus.
//
// An opening shows the cover (or the needle's first page) first and moves
// the needle to the initial index 500 ms after that has loaded; a refused
// move ends the opening on the needle's own view. The one-shots (the 500 ms
// move, the 10 ms check after cache hits) and the slider's "afterFlip" act
// only for the opening that started them, never after a close or release.
class ContentWindow : public UIObject, public IContentWindow {
public:
    static constexpr int INIT_MOVE_DELAY_MS = 500;
    static constexpr int CACHE_CHECK_DELAY_MS = 10;
    static constexpr const char* PAGE_CONTAINER_NAME = "_pageContainer";
    static constexpr const char* RESOURCE_LAYER = "resource";

    ContentWindow();
    ~ContentWindow() override;

    std::shared_ptr<IBook> book() const override { return _book; }
    rt::Rect focus() const override;
    // A rectangle that is not finite or is empty changes nothing.
    void setFocus(const rt::Rect& area) override;
    std::optional<rt::Rect> visibleArea() const override { return _visibleArea; }
    double zoom() const override;
    void setZoom(double zoom) override;
    double presetZoom() const override;
    void setPresetZoom(double zoom) override;
    double minZoom() const override;
    double currentZoom() const override;
    std::shared_ptr<ITourPlayer> tourPlayer() const override;
    bool focused() const override;
    void setFocused(bool on) override;
    std::shared_ptr<rt::DisplayObject> container() const override;
    int blockSize() const override { return _blockSize; }
    void setBlockSize(int size) override;
    void close() override;
    void openBook(std::shared_ptr<IBook> book, std::shared_ptr<ICover> cover = nullptr, int initPageIndex = 1,
                  int blockSize = 2) override;
    void addTool(std::shared_ptr<IWindowTool> tool, const std::string& name, bool atBottom = false) override;
    std::shared_ptr<IWindowTool> getTool(const std::string& name) const override;
    void addPaperLayer(std::shared_ptr<IPaperLayer> layer, const std::string& name) override;
    std::shared_ptr<IPaperLayer> getPaperLayer(const std::string& name) const override;
    void resetTools() override;
    void selectTool(const std::string& name) override;
    void deselectTool(const std::string& name) override;

    // Between the start of an opening or a turn and its "pageLoaded".
    bool changing() const { return _changing; }
    void setSize(double width, double height) override;

    // Called by whoever takes the window away (its track): when the view on
    // screen is complete it sends "beforeChangePage", so the layers store
    // what they show before the window goes.
    void beforeLeave();

    // The loaders of the view, in the needle's order.
    const std::vector<std::shared_ptr<PaperLoader>>& papers() const { return _papers; }
    // The page cache's paper ids, least recently used first.
    std::vector<std::string> cachedIds() const { return _pageCacher.ids(); }
    int cacheSize() const { return _pageCacher.size(); }
    bool contentInited() const { return _contentInited; }
    const std::shared_ptr<SlideManager>& slideManager() const { return _slideManager; }
    const std::shared_ptr<ToolManager>& toolManager() const { return _toolManager; }

    // Releases loaders, layers, tools and the book (its needle returns to 0
    // only at its last close); sends neither "beforeClose" nor "close".
    void finalize() override;

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override {}

private:
    void changeBook(std::shared_ptr<IBook> book);
    void listenNeedle(bool on);
    void handlerBeforeMove(rt::Event& event);
    void handlerAfterMove(rt::Event& event);
    void handlerAfterFlip(rt::Event& event);
    void handlerZoomChanged(rt::Event& event);
    void handlerFlipToLeft(CommandEvent& event);
    void handlerFlipToRight(CommandEvent& event);
    void handlerPageModeSingle(CommandEvent& event);
    void handlerPageModeDouble(CommandEvent& event);
    bool canFlip() const;

    void _loadPapers(const std::vector<std::shared_ptr<IPaper>>& papers);
    void _loadNeedleView();
    std::shared_ptr<PaperLoader> _loadPaper(const std::shared_ptr<IPaper>& paper);
    void _forgetLoader(const std::shared_ptr<PaperLoader>& loader);
    void _releaseLoader(const std::shared_ptr<PaperLoader>& loader);
    void _stopListeningToView();
    void _startCacheCheck();
    void _paperOnload();
    void _endFlipIfDone();
    void _moveToInitialIndex();
    void _placeView();
    void _updateRestorePoint(bool force = true);
    void _setupLayers();
    void _updateVisibleArea();
    void _clearCache();
    void _setContentInput(bool on);

    std::shared_ptr<IBook> _book;
    std::shared_ptr<INeedle> _needle;
    int _blockSize = 2;
    int _initPageIndex = -1;
    int _currentPageIndex = 0;
    std::vector<std::shared_ptr<PaperLoader>> _papers;
    int _completeCount = 0;
    bool _flipping = false;
    bool _changing = false;
    bool _contentInited = false;
    std::optional<rt::Rect> _visibleArea;
    rt::Rect _prevPagesBounds;
    std::vector<std::shared_ptr<IPaperLayer>> _layers;
    MediaCacher _pageCacher;
    rt::Scheduler::TimeoutId _interval = 0;
    std::shared_ptr<SlideManager> _slideManager;
    std::shared_ptr<ContentContainer> _contentContainer;
    std::shared_ptr<rt::Sprite> _pageContainer;
    std::shared_ptr<ToolManager> _toolManager;

    // Bumped by every opening and close: a one-shot of another opening does nothing.
    std::uint64_t _opening = 0;
    // The opening whose move to the initial index is scheduled.
    std::uint64_t _initMoveOpening = 0;
    // Swaps whose "afterFlip" is still due.
    int _pendingFlips = 0;
    // What the frame holding the window last asked for; a window without a
    // frame counts as focused.
    bool _focusWanted = true;
};
