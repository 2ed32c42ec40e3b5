#pragma once

#include "framework/display/ITransitable.h"
#include "framework/display/UControl.h"
#include "runtime/core/Scheduler.h"

#include <memory>
#include <string>

class IPaper;
namespace rt {
class Bitmap;
class BitmapData;
class Event;
class Loader;
class MouseEvent;
class Sprite;
} // namespace rt

// One page thumbnail: a white tile of the book's thumbnail size, framed,
// showing the paper's image from the book's thumbnail folder. The images of
// all tiles of the application load one at a time, in the order the tiles
// were made; a load that takes longer than LOAD_TIME_LIMIT_MS fails, and the
// next goes on. The frame takes the highlight colour while the paper is in
// view and while the tile is pressed. A tap while the paper is not in view
// announces ClipEvent "thumbnailClick". Made with create<ThumbnailLoader>(paper).
class ThumbnailLoader : public UControl, public ITransitable {
public:
    static constexpr std::int64_t LOAD_TIME_LIMIT_MS = 30000;
    static constexpr const char* STYLE = "pagesIndex.thumbnail";

    explicit ThumbnailLoader(std::shared_ptr<IPaper> paper);
    ~ThumbnailLoader() override;

    const std::shared_ptr<IPaper>& paper() const { return _paper; }
    // The image's address.
    const std::string& url() const { return _url; }
    // A new bitmap of the tile's size with the tile drawn into it.
    std::shared_ptr<rt::BitmapData> duplicateBitmap() const;

    // Whether its image is in (a tile-size copy of it), and whether it
    // waits in the queue or loads now.
    bool imageLoaded() const { return _image != nullptr; }
    const std::shared_ptr<rt::Bitmap>& image() const { return _image; }
    bool queued() const;
    bool loading() const { return _loading; }
    // The tiles waiting in the application's queue, the loading one first.
    static int queueLength();

    // A tile's size follows its book.
    void setSize(double, double) override {}

    // Leaves the queue (the next tile starts when this one was loading),
    // stops listening to its paper and drops its image.
    void finalize() override;

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _afterConfig() override;
    void _destoryUI() override;
    void _draw() override;

private:
    // The application's queue: the loading tile at its head.
    static void _enqueue(const std::shared_ptr<ThumbnailLoader>& tile);
    static void _leaveQueue(const ThumbnailLoader* tile);
    static void _startHead();

    void _startLoad();
    // The head's load is over, with or without an image: the next starts.
    void _endLoad();
    void _timedOut();
    void _drawBorder(bool highlight);
    void handlerImageIn(rt::Event& event);
    void handlerImageFailed(rt::Event& event);
    void handlerPaperHighlight(rt::Event& event);
    void handlerPress(rt::MouseEvent& event);
    void handlerStageRelease(rt::MouseEvent& event);
    void handlerClick(rt::MouseEvent& event);

    std::shared_ptr<IPaper> _paper;
    std::shared_ptr<rt::Sprite> _content;
    std::shared_ptr<rt::Loader> _loader;
    std::shared_ptr<rt::Bitmap> _image;
    std::shared_ptr<rt::Sprite> _border;
    std::string _url;
    bool _loading = false;
    rt::Scheduler::TimeoutId _timeout = 0;
};
