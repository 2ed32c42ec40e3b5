/*
 * Builds one tile from a bookmark record and writes caption edits straight back into that record.
 * A single helper works out the page list, both to test a record beforehand and to fill the tile,
 * so the two answers agree. Configuration creates and sizes the parts first, then fills in formats
 * and texts, and drawing adds the transparent face and the visible-area frame. Mouse input is
 * passed on as events for the owner. Editing is a cycle: a click or a call from the owner opens
 * the caption, and Enter or the loss of focus stores it.
 */
#include "display/Bookmark.h"

#include "display/BookmarkRecord.h"
#include "display/ThumbnailLoader.h"
#include "framework/content/IBook.h"
#include "framework/content/IBookMetadata.h"
#include "framework/content/INeedle.h"
#include "framework/content/IPage.h"
#include "framework/content/ISpine.h"
#include "framework/core/create.h"
#include "framework/display/GraphicButton.h"
#include "framework/display/themeGraphicButton.h"
#include "framework/events/BookmarkEvent.h"
#include "runtime/display/FocusEvent.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/text/TextField.h"

#include <cmath>

namespace {

// Centres the format whatever alignment the style gives. With wholeSize a fractional font size is
// rounded, so 12.6 becomes 13; a format without a size stays without one.
rt::TextFormat centred(const XMLTextFormat& item, bool wholeSize) {
    rt::TextFormat format = item.toTextFormat();
    if (wholeSize && format.size) format.size = std::round(*format.size);
    format.align = rt::TextAlign::Center;
    return format;
}

// The record's pages; none for a record that cannot make a tile.
PageList pagesOf(const XmlNode& record, const INeedle& needle) {
    if (!record || !BookmarkRecord::finite(record)) return {};
    const int size = BookmarkRecord::playSize(record);
    // Must come before the cast to unsigned below, which would turn -1 into a huge page count.
    if (size < 1) return {};
    return needle.getPagesByIndex(BookmarkRecord::pageIndex(record), static_cast<unsigned>(size)).value_or(PageList{});
}

} // namespace

Bookmark::Bookmark(XmlNode record, std::shared_ptr<INeedle> needle)
    : UIObject(themeStyle(STYLE)), _src(std::move(record)), _needle(std::move(needle)) {
    // The zoom rectangle is read once here, while the page index, play size, area and label are
    // read from the record at each call. A later change to the record's focus element therefore
    // doesn't show in focus().
    _focus = BookmarkRecord::focus(_src);
}

Bookmark::~Bookmark() = default;

bool Bookmark::showable(const XmlNode& record, const INeedle& needle) { return !pagesOf(record, needle).empty(); }

int Bookmark::pageIndex() const { return BookmarkRecord::pageIndex(_src); }
int Bookmark::playSize() const { return BookmarkRecord::playSize(_src); }
rt::Rect Bookmark::area() const { return BookmarkRecord::area(_src); }
std::string Bookmark::label() const { return BookmarkRecord::label(_src); }

// The record is written even before the tile is configured. The caption field doesn't exist yet at
// that point, and _afterConfig later fills it from the record.
void Bookmark::setLabel(const std::string& text) {
    BookmarkRecord::setLabel(_src, text);
    if (_caption) _caption->setText(text);
}

// --- Building ---

void Bookmark::_configUI() {
    UIObject::_configUI();
    auto spine = _needle ? _needle->spine() : nullptr;
    auto book = spine ? spine->book() : nullptr;
    auto metadata = book ? book->metadata() : nullptr;
    // Without metadata both sizes are 0, and the tile keeps its parts but has a row of no width.
    _thumbWidth = metadata ? metadata->thumbnailWidth() : 0;
    _thumbHeight = metadata ? metadata->thumbnailHeight() : 0;
    if (_needle) _pages = pagesOf(_src, *_needle);

    // Taps on the thumbnails go to the row as a whole.
    _container = std::make_shared<rt::Sprite>();
    _container->setMouseChildren(false);
    _container->setPosition(SPAN, CAPTION_HEIGHT);
    addChild(_container);
    double x = 0;
    for (const auto& page : _pages) {
        auto tile = create<ThumbnailLoader>(page->paper());
        tile->setX(x);
        x += _thumbWidth;
        _container->addChild(tile);
        _thumbnails.push_back(tile);
    }
    // Covers the thumbnails without the left margin: two pages 100 wide give 200, and the row runs
    // from x 8 to 208.
    _w = _thumbWidth * static_cast<double>(_pages.size());

    _caption = std::make_shared<rt::TextField>();
    _caption->setType(rt::TextFieldType::Input);
    _caption->setPosition(SPAN, 0);
    _caption->setWidth(_w);
    _caption->setHeight(CAPTION_HEIGHT);
    addChild(_caption);

    _num = std::make_shared<rt::TextField>();
    _num->setSelectable(false);
    _num->setMouseEnabled(false);
    _num->setPosition(SPAN, CAPTION_HEIGHT + _thumbHeight);
    _num->setWidth(_w);
    _num->setHeight(NUM_FIELD_HEIGHT);
    addChild(_num);
    // Counts the full band under the thumbnails, not the lower text field. With thumbnails 120
    // high the ids start at y 145 and the tile is 170 high.
    _h = _num->y() + NUM_HEIGHT;

    // In the row, over its thumbnails, so a tap on the frame is a tap on
    // the row: at x 8 + width x (pages - 1) - 1, y 25 + half the height of
    // the tile.
    _focusDisplay = std::make_shared<rt::Shape>();
    _focusDisplay->setPosition(_thumbWidth * (static_cast<double>(_pages.size()) - 1) - 1, _thumbHeight / 2);
    _container->addChild(_focusDisplay);

    _btnDelete = themeGraphicButton(DELETE_ID);
    // Sits over the right end of the row: with _w 200 it starts at x 192, while the row ends at
    // 208.
    _btnDelete->setPosition(_w - SPAN, DELETE_Y);
    _btnDelete->setVisible(false);
    addChild(_btnDelete);
}

void Bookmark::_afterConfig() {
    UIObject::_afterConfig();
    _applyFormats();
    _caption->setText(label());
    std::string ids;
    // A single page gives its id alone; more pages give the first and last id joined by a dash,
    // such as "12-13".
    if (!_pages.empty()) ids = _pages.front()->id();
    if (_pages.size() > 1) ids += "-" + _pages.back()->id();
    _num->setText(ids);
    invalidate();
}

// Runs at configuration and again on a graphics update. Both the default format and the format of
// the present text are set, so text already shown changes along with text entered later.
void Bookmark::_applyFormats() {
    const Style caption = _style.getStyle("caption");
    const XMLTextFormat format = caption.getTextFormatByID("format");
    _caption->setDefaultTextFormat(centred(format, true));
    _caption->setTextFormat(centred(format, true));
    _caption->setAlpha(format.alpha());
    _caption->setBorderColor(static_cast<rt::Rgb>(caption.getLineByID("border").color()));
    _caption->setBackgroundColor(static_cast<rt::Rgb>(caption.getFillByID("bg").color()));
    const XMLTextFormat num = _style.getTextFormatByID("num");
    _num->setDefaultTextFormat(centred(num, false));
    _num->setTextFormat(centred(num, false));
    _num->setAlpha(num.alpha());
}

void Bookmark::_updateGraphics() {
    _applyFormats();
    invalidate();
}

// The caption's key listener is missing here on purpose of the editing cycle: _startEdit adds it
// and _endLook takes it off, so Enter has an effect only during an edit.
void Bookmark::_configListeners() {
    UIObject::_configListeners();
    _container->addEventListener(rt::MouseEvent::CLICK, this, &Bookmark::handlerRowClick);
    _btnDelete->addEventListener(rt::MouseEvent::CLICK, this, &Bookmark::handlerDeleteClick);
    addEventListener(rt::MouseEvent::ROLL_OVER, this, &Bookmark::handlerRollOver);
    addEventListener(rt::MouseEvent::ROLL_OUT, this, &Bookmark::handlerRollOut);
    _caption->addEventListener(rt::MouseEvent::CLICK, this, &Bookmark::handlerCaptionClick);
    _caption->addEventListener(rt::FocusEvent::FOCUS_OUT, this, &Bookmark::handlerCaptionFocusLeave);
    _caption->addEventListener(rt::FocusEvent::MOUSE_FOCUS_CHANGE, this, &Bookmark::handlerCaptionFocusLeave);
}

void Bookmark::_clearListeners() {
    _container->removeListenersOf(this);
    _btnDelete->removeListenersOf(this);
    // Also takes off the key listener of an edit that is still open.
    _caption->removeListenersOf(this);
    removeListenersOf(this);
    UIObject::_clearListeners();
}

void Bookmark::_destoryUI() {
    // The stage must not be left with its focus on a caption that is being taken down.
    if (auto* stage = _caption->stage(); stage && stage->focus() == _caption) stage->setFocus(nullptr);
    for (const auto& tile : _thumbnails) {
        _container->removeChild(tile.get());
        tile->finalize();
    }
    _thumbnails.clear();
    removeChild(_btnDelete.get());
    _btnDelete->finalize();
    _needle.reset();
    _pages.clear();
    UIObject::_destoryUI();
}

// --- Drawing ---

void Bookmark::_draw() {
    // A transparent face over the tile, so the pointer is over it between
    // its parts too.
    auto& g = graphics();
    g.clear();
    g.beginFill(0xFFFFFF, 0);
    g.drawRect(SPAN, 0, _w, _h);
    g.endFill();
    _drawFocus();
}

// The area is in fractions, x counted in single thumbnail widths and width in row widths. For two
// thumbnails of 100 by 120, an area of x -1, y -0.5, width 1, height 1 draws from -100, -60 at 200
// by 120. The shape itself sits at 99, 60, so the frame covers the row, shifted one unit to the
// left.
void Bookmark::_drawFocus() {
    auto& g = _focusDisplay->graphics();
    g.clear();
    if (_pages.empty()) return;
    const Style style = themeStyle("bookmarkView.bookmark.visibleArea");
    const rt::Rect a = area();
    const double rowWidth = _w;
    const double rowHeight = _thumbHeight;
    style.getLineByID("border").lineStyle(g);
    style.getFillByID("bg").beginFill(g);
    g.drawRect(a.x * _thumbWidth, a.y * rowHeight, a.width * rowWidth, a.height * rowHeight);
    g.endFill();
}

// --- Input ---

void Bookmark::handlerRowClick(rt::MouseEvent&) { dispatchEvent(BookmarkEvent(BookmarkEvent::BOOKMARK_CLICK)); }

void Bookmark::handlerDeleteClick(rt::MouseEvent&) { dispatchEvent(BookmarkEvent(BookmarkEvent::BOOKMARK_DELETE)); }

void Bookmark::handlerRollOver(rt::MouseEvent&) { _btnDelete->setVisible(true); }

void Bookmark::handlerRollOut(rt::MouseEvent&) { _btnDelete->setVisible(false); }

// --- Caption ---

void Bookmark::edit() { _startEdit(true); }

void Bookmark::handlerCaptionClick(rt::MouseEvent&) {
    // Passing on _isNew keeps a new bookmark new when its caption lost focus without Enter, so a
    // later Enter still sends AFTER_ADD. A click during an edit changes nothing.
    if (!_editing) _startEdit(_isNew);
}

// The flag, the look and the key listener set here are undone together by _endLook. Without a
// stage the caption gets no focus, but the rest still happens.
void Bookmark::_startEdit(bool isNew) {
    if (finalized()) return;
    _isNew = isNew;
    _editing = true;
    if (auto* stage = this->stage()) stage->setFocus(_caption);
    _caption->setBorder(true);
    _caption->setBackground(true);
    _caption->addEventListener(rt::KeyboardEvent::KEY_UP, this, &Bookmark::handlerCaptionKeyUp);
}

void Bookmark::handlerCaptionKeyUp(rt::KeyboardEvent& event) {
    if (event.keyCode != rt::Keys::ENTER) return;
    // The text is stored before the focus is dropped. If dropping it calls
    // handlerCaptionFocusLeave, that only repeats these two steps with the same text.
    _endLook();
    _storeLabel();
    if (auto* stage = this->stage(); stage && stage->focus() == _caption) stage->setFocus(nullptr);
    if (!_isNew) return;
    // Cleared before the event goes out, so listeners see a confirmed bookmark and a second Enter
    // in a later edit doesn't announce it again.
    _isNew = false;
    dispatchEvent(BookmarkEvent(BookmarkEvent::AFTER_ADD));
}

void Bookmark::handlerCaptionFocusLeave(rt::FocusEvent&) {
    auto* stage = this->stage();
    // A focus event that arrives while the caption still holds the focus doesn't end the edit.
    // Once the focus is elsewhere the text is kept, and _isNew stays as it was.
    if (stage && stage->focus() == _caption) return;
    _endLook();
    _storeLabel();
}

void Bookmark::_endLook() {
    _editing = false;
    _caption->removeEventListener(rt::KeyboardEvent::KEY_UP, this, &Bookmark::handlerCaptionKeyUp);
    _caption->setBorder(false);
    _caption->setBackground(false);
}

// Writes the record alone, unlike setLabel, because the field already shows this text.
void Bookmark::_storeLabel() { BookmarkRecord::setLabel(_src, _caption->text()); }
