#pragma once

#include "framework/display/UIObject.h"
#include "framework/theme/XMLFill.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class INavPoint;
class ThumbnailLoader;
namespace rt {
class Event;
class MouseEvent;
class Sprite;
class TextField;
} // namespace rt

// One contents entry in the thumbnail view: its page thumbnail with the
// entry's label above and the page id below. A chapter (an entry with
// sub-entries) opens to show the clips of its sub-entries beside its tile,
// or closes to a small stack of pages behind it; a tap on its caption
// flips it. Announces ClipEvent "expand" and "close", and "thumbnailClick"
// when its tile is tapped while its page is not in view. The clip takes its
// tile and its sub-entry clips with it when released.
class PaperClip : public UIObject {
public:
    static constexpr int MAX_FAKE_PAGE_COUNT = 4;
    static constexpr double FAKE_PAGE_SPAN = 3;
    static constexpr double SPAN = 8;
    static constexpr double CAPTION_HEIGHT = 25;
    static constexpr double NUM_HEIGHT = 25;
    // The page id's own field is lower than the room left for it.
    static constexpr double NUM_FIELD_HEIGHT = 20;

    PaperClip(std::shared_ptr<ThumbnailLoader> loader, std::shared_ptr<INavPoint> navPoint, int level = 1);
    ~PaperClip() override;

    const std::shared_ptr<INavPoint>& navPoint() const { return _navPoint; }
    int level() const { return _level; }
    const std::shared_ptr<ThumbnailLoader>& loader() const { return _loader; }
    // The entry's number of sub-entries.
    int clipChildren() const { return _clipChildren; }
    bool childrenLoaded() const { return !_clips.empty(); }
    const std::vector<std::shared_ptr<PaperClip>>& clips() const { return _clips; }

    const std::string& direction() const { return _direction; }
    // Passed on to every sub-entry clip.
    void setDirection(const std::string& direction);
    bool expanded() const { return _expanded; }
    // Only a chapter opens and closes; announces "expand" or "close".
    void setExpanded(bool value);

    void addClip(const std::shared_ptr<PaperClip>& clip);
    // Passes the size to every sub-entry clip, takes it and lays the clip
    // out at once: its width and height then follow its content.
    void setSize(double width, double height) override;

    // What the tests and the view read.
    const std::shared_ptr<rt::TextField>& caption() const { return _caption; }
    const std::shared_ptr<rt::TextField>& num() const { return _num; }
    const std::shared_ptr<rt::Sprite>& fakePages() const { return _fakePages; }
    const std::shared_ptr<rt::Sprite>& captionButton() const { return _captionButton; }
    const std::shared_ptr<rt::Sprite>& container() const { return _container; }
    // The pages drawn in the stack behind a chapter's tile.
    int fakePagesCount() const { return _isChapter() ? std::min(MAX_FAKE_PAGE_COUNT, _clipChildren) : 0; }

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _afterConfig() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override {}
    void _updateGraphics() override;

private:
    bool _isChapter() const { return _clipChildren > 0; }
    void _layout();
    void _readBackground();
    void _formatCaption();
    void _drawFakePages();
    void _drawBackground();
    void _drawMask();
    void _updateNum();
    void handlerTileClick(rt::Event& event);
    void handlerCaptionClick(rt::MouseEvent& event);
    void handlerCaptionOver(rt::MouseEvent& event);
    void handlerCaptionOut(rt::MouseEvent& event);

    std::shared_ptr<ThumbnailLoader> _loader;
    std::shared_ptr<INavPoint> _navPoint;
    int _level;
    int _clipChildren = 0;
    std::string _direction;
    bool _expanded = false;
    bool _captionOver = false;
    // Whether the entry has a label: the tile then stands below it.
    bool _hasCaption = false;
    // A closed chapter's number shows its range only once it was opened and closed.
    bool _closedOnce = false;
    // The page id of the last sub-entry, ending a closed chapter's number.
    std::string _lastPageID;

    std::shared_ptr<rt::TextField> _caption;
    std::shared_ptr<rt::TextField> _num;
    std::shared_ptr<rt::Sprite> _container;
    std::shared_ptr<rt::Sprite> _mask;
    std::shared_ptr<rt::Sprite> _captionButton;
    std::shared_ptr<rt::Sprite> _fakePages;
    std::vector<std::shared_ptr<PaperClip>> _clips;

    // The size the owner gave, which the layout starts from.
    double _givenW = 0;
    double _givenH = 0;
    // What the drawings were made for, so an unchanged layout redraws nothing.
    double _drawnW = -1;
    double _drawnH = -1;
    double _maskW = -1;
    double _maskH = -1;
    double _captionButtonW = -1;
    // The style's background, as drawn.
    XMLFill _background;
    std::uint32_t _chapterColor = 0;
    double _chapterAlpha = 1;
};
