#pragma once

#include "display/ViewForm.h"

#include <memory>
#include <vector>

class IBook;
class INavPoint;
class PaperClip;

// The page index's view of a book's table of contents: one clip per
// top-level entry, a row of them in the strip, rows down the full height;
// the first of them starts open when it is a chapter. A tap on a thumbnail moves the book's
// needle to that page, then the view announces ClipEvent "thumbnailClick".
// Each new view's tiles are found through the collection it puts in the
// registry's `thumbnails`.
class ThumbnailView : public ViewForm {
public:
    static constexpr const char* CAPTION = "ui.page.thumbnail.caption";

    explicit ThumbnailView(std::shared_ptr<IBook> book);
    ~ThumbnailView() override;

    const std::shared_ptr<IBook>& book() const { return _book; }
    // The top-level clips, in the order of the contents.
    const std::vector<std::shared_ptr<PaperClip>>& clips() const { return _clips; }

    // Also re-arranges the clips.
    void setSize(double width, double height) override;

protected:
    void _afterConfig() override;
    void _clearListeners() override;
    void _destoryUI() override;
    void _arrangeBody() override;
    rt::Rect _bodyContentBounds() const override;

private:
    // None for an entry that names no page of the book.
    std::shared_ptr<PaperClip> _createClip(const std::shared_ptr<INavPoint>& entry, int level);
    void _loadChildren(PaperClip& clip);
    void _arrangeClips();
    void _listen(const std::shared_ptr<PaperClip>& clip);
    void _unlisten(PaperClip& clip);
    void handlerThumbnailClick(PaperClip& clip);
    void handlerExpand(PaperClip& clip);

    std::shared_ptr<IBook> _book;
    std::vector<std::shared_ptr<PaperClip>> _clips;
    // Every clip the view listens to, nested ones too.
    std::vector<std::weak_ptr<PaperClip>> _heard;
    // The clips' extent, as last arranged.
    rt::Rect _content;
};
