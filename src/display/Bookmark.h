#pragma once

#include "framework/display/UIObject.h"
#include "framework/utils/XmlNode.h"
#include "runtime/core/Geometry.h"

#include <memory>
#include <string>
#include <vector>

class GraphicButton;
class INeedle;
class IPage;
class ThumbnailLoader;
namespace rt {
class Event;
class FocusEvent;
class KeyboardEvent;
class MouseEvent;
class Shape;
class Sprite;
class TextField;
} // namespace rt

// One tile of the bookmark view: the caption the user types above a row of
// the page thumbnails of the remembered view (at the record's own play
// size), the page ids below, the visible-area frame over the row and a
// delete button shown while the pointer is over the tile. It edits its
// record in place. Made with create<Bookmark>(record, needle); a record the
// needle gives no pages for makes an empty tile (see hasPages).
//
// Announces BookmarkEvent "bookmarkClick" (the row was tapped),
// "bookmarkDelete" and, once the caption of a new bookmark is confirmed
// with Enter, "afterAdd".
class Bookmark : public UIObject {
public:
    static constexpr const char* STYLE = "bookmarkView.bookmark";
    static constexpr double SPAN = 8;
    static constexpr double CAPTION_HEIGHT = 25;
    static constexpr double NUM_HEIGHT = 25;
    // The page ids' own field is a little lower than their band.
    static constexpr double NUM_FIELD_HEIGHT = 20;
    static constexpr double DELETE_Y = 41;
    static constexpr const char* DELETE_ID = "Bookmark_Delete";

    Bookmark(XmlNode record, std::shared_ptr<INeedle> needle);
    ~Bookmark() override;

    // Whether the record can make a tile: finite numbers and a view the
    // needle can show.
    static bool showable(const XmlNode& record, const INeedle& needle);

    const XmlNode& src() const { return _src; }
    int pageIndex() const;
    int playSize() const;
    const rt::Rect& focus() const { return _focus; }
    rt::Rect area() const;
    std::string label() const;
    void setLabel(const std::string& text);

    bool isNew() const { return _isNew; }
    bool editing() const { return _editing; }
    // Starts typing the caption of a just-added bookmark.
    void edit();

    // A tile's size follows from its pages.
    void setSize(double, double) override {}

    const std::shared_ptr<rt::TextField>& caption() const { return _caption; }
    const std::shared_ptr<rt::TextField>& num() const { return _num; }
    const std::shared_ptr<rt::Sprite>& row() const { return _container; }
    const std::shared_ptr<GraphicButton>& deleteButton() const { return _btnDelete; }
    const std::shared_ptr<rt::Shape>& focusDisplay() const { return _focusDisplay; }
    const std::vector<std::shared_ptr<ThumbnailLoader>>& thumbnails() const { return _thumbnails; }

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _afterConfig() override;
    void _destoryUI() override;
    void _draw() override;
    void _updateGraphics() override;

private:
    void _startEdit(bool isNew);
    void _endLook();
    void _storeLabel();
    void _applyFormats();
    void _drawFocus();
    void handlerRowClick(rt::MouseEvent& event);
    void handlerDeleteClick(rt::MouseEvent& event);
    void handlerRollOver(rt::MouseEvent& event);
    void handlerRollOut(rt::MouseEvent& event);
    void handlerCaptionClick(rt::MouseEvent& event);
    void handlerCaptionKeyUp(rt::KeyboardEvent& event);
    void handlerCaptionFocusLeave(rt::FocusEvent& event);

    XmlNode _src;
    std::shared_ptr<INeedle> _needle;
    rt::Rect _focus;
    bool _isNew = false;
    bool _editing = false;
    double _thumbWidth = 0;
    double _thumbHeight = 0;
    std::vector<std::shared_ptr<IPage>> _pages;
    std::shared_ptr<rt::Sprite> _container;
    std::vector<std::shared_ptr<ThumbnailLoader>> _thumbnails;
    std::shared_ptr<rt::TextField> _caption;
    std::shared_ptr<rt::TextField> _num;
    std::shared_ptr<GraphicButton> _btnDelete;
    std::shared_ptr<rt::Shape> _focusDisplay;
};
