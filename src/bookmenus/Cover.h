#pragma once

#include "framework/content/ICover.h"
#include "framework/display/UIObject.h"

#include <memory>

class Book;
class BookProgresser;
class DownloadButton;
class IPaper;
class ImagePreloader;
class OpenedMask;

namespace rt {
class Event;
class Sprite;
} // namespace rt

// One book on the bookshelf: its cover image standing on the row's baseline
// (the cover's origin is the image's bottom left corner; the image grows
// upward), a grey mask while the book is open or downloading, and below the
// image a download button for a book not yet stored for offline reading.
// Its size is the image's current size. A tap on the image announces
// "coverClick" unless the book is downloading.
class Cover : public UIObject, public ICover {
public:
    static constexpr const char* COVER_CLICK = "coverClick";
    static constexpr double COVER_HEIGHT_BOUND = 330;
    static constexpr double MIN_SCALE = 0.9;
    static constexpr double MAX_SCALE = 1;
    // The proportions of a book whose cover page gives none.
    static constexpr double FALLBACK_RATIO = 3.0 / 4.0;
    static constexpr double BUTTON_WIDTH = 150;
    static constexpr double BUTTON_HEIGHT = 20;
    static constexpr double BUTTON_TOP = 5;
    static constexpr const char* IMAGE_FILE = "menu-cover.jpg";
    static constexpr const char* DOWNLOAD_LABEL = "Download ";
    static constexpr const char* DOWNLOADING_LABEL = "Downloading ";

    Cover();
    ~Cover() override;

    // Takes the book, sizes the cover to its rest size and starts its image.
    void loadByBook(const std::shared_ptr<Book>& book);

    std::shared_ptr<rt::Loader> loader() const override { return _loader; }
    std::shared_ptr<IBook> book() const override;
    const std::shared_ptr<Book>& shelfBook() const { return _book; }

    // One magnification step: the pointer's x in the row, the intensity
    // (0 to 1) and the radius within which the pointer counts.
    void arrange(double pointerX, double intensity, double radius);
    void setSize(double width, double height) override;
    void updateOpenStatus();

    double minWidth() const { return _minWidth; }
    double minHeight() const { return _minHeight; }
    double maxScale() const { return _maxScale; }
    double scale() const { return _scale; }

    // What the screen and tests read.
    const std::shared_ptr<rt::Sprite>& content() const { return _content; }
    const std::shared_ptr<OpenedMask>& openedMask() const { return _openedMask; }
    const std::shared_ptr<DownloadButton>& downloadButton() const { return _btnDownload; }
    const std::shared_ptr<ImagePreloader>& preloader() const { return _preloader; }
    // The download under way, while it runs.
    const std::shared_ptr<BookProgresser>& progresser() const { return _progresser; }
    bool greyed() const;

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _destoryUI() override;
    void _draw() override {}

private:
    void handlerClick(rt::Event& event);
    void handlerImageIn(rt::Event& event);
    void handlerDownloadClick(rt::Event& event);
    void handlerDownloadProgress(rt::Event& event);
    void handlerDownloadComplete(rt::Event& event);
    void handlerDownloadFailed(rt::Event& event);
    void listenForDownloadTap();
    // A download that did not start or failed: the button reads and answers
    // as before, the marks show what the book is now.
    void downloadEnded();
    void stopDownloadWatch();
    void showMask(bool on, bool withCaption = true);
    void placeImage();
    // Puts the image, the mask, the progress box and the button to the size.
    void applySize();
    // The rest size from the cover page's proportions.
    void takeSize();

    std::shared_ptr<Book> _book;
    std::shared_ptr<IPaper> _cover;
    std::shared_ptr<rt::Sprite> _content;
    std::shared_ptr<rt::Loader> _loader;
    std::shared_ptr<OpenedMask> _openedMask;
    std::shared_ptr<ImagePreloader> _preloader;
    std::shared_ptr<DownloadButton> _btnDownload;
    std::shared_ptr<BookProgresser> _progresser;
    double _minWidth = 0;
    double _minHeight = 0;
    double _maxScale = MAX_SCALE / MIN_SCALE;
    double _scale = 1;
    bool _imageIn = false;
};
