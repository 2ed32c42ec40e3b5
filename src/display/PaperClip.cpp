/*
 * Shows one contents entry and, when it has sub-entries, arranges the clips nested in it. The
 * geometry runs through _layout, which starts from the size the owner gave, places the parts and
 * writes the resulting size to _w and _h. A parent reads its nested clips' sizes, so those must be
 * laid out first. setDirection, addClip and setExpanded change state without a layout; their
 * effect on positions shows after the next setSize or _arrange. Style values are cached, and the
 * background is painted again when the size or the style changes.
 */
#include "display/PaperClip.h"

#include "display/PaperClipDirection.h"
#include "display/ThumbnailLoader.h"
#include "framework/content/IBook.h"
#include "framework/content/INavPoint.h"
#include "framework/content/IPaper.h"
#include "framework/events/ClipEvent.h"
#include "framework/theme/StyleValue.h"
#include "runtime/display/Sprite.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/text/TextField.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const CLIP_STYLE = "pagesIndex.clip";
const char* const THUMBNAIL_STYLE = "pagesIndex.thumbnail";

// Lighter toward white for a positive ratio, darker toward black for a
// negative one.
std::uint32_t shiftColor(std::uint32_t color, double ratio) {
    // A ratio of zero, NaN or infinity leaves the colour as it is, apart from cutting it to 24
    // bits.
    if (ratio == 0 || !std::isfinite(ratio)) return color & 0xFFFFFF;
    std::uint32_t out = 0;
    // Red, green and blue are shifted one by one. 0x804020 becomes 0x402010 at ratio -0.5 and
    // 0xC0A090 at 0.5; the clamp holds ratios beyond 1 or -1 at white or black.
    for (int shift = 16; shift >= 0; shift -= 8) {
        const double c = static_cast<double>((color >> shift) & 0xFF);
        const double v = ratio > 0 ? c + (255 - c) * ratio : c + c * ratio;
        out |= static_cast<std::uint32_t>(std::clamp(std::round(v), 0.0, 255.0)) << shift;
    }
    return out;
}

// The page id of the entry's page, none when it names no item of the book.
std::string pageIDOf(const IBook& book, const INavPoint& entry) {
    const auto item = book.getItemByHref(entry.href());
    return item ? item->id() : "";
}

} // namespace

// The base is built first and reads navPoint before it is moved into _navPoint; from then on only
// the member may be asked. A level below 1 is raised to 1, so the _level - 1 factors used for
// colour and caption size never turn negative.
PaperClip::PaperClip(std::shared_ptr<ThumbnailLoader> loader, std::shared_ptr<INavPoint> navPoint, int level)
    : UIObject(themeStyle(navPoint && navPoint->childrenCount() > 0 ? CLIP_STYLE : THUMBNAIL_STYLE)),
      _loader(std::move(loader)), _navPoint(std::move(navPoint)), _level(std::max(1, level)),
      _direction(PaperClipDirection::HORIZONTAL) {
    _clipChildren = _navPoint ? _navPoint->childrenCount() : 0;
}

PaperClip::~PaperClip() = default;

void PaperClip::_configUI() {
    UIObject::_configUI();
    // The tile and the caption's touch area take the touches.
    setMouseEnabled(false);
    // Added first, so the stack lies beneath everything else; the tile, added last, covers all but
    // its edges.
    if (_isChapter()) {
        _fakePages = std::make_shared<rt::Sprite>();
        _fakePages->setMouseEnabled(false);
        _fakePages->setVisible(false);
        addChild(_fakePages);
    }
    _caption = std::make_shared<rt::TextField>();
    _caption->setSelectable(false);
    _caption->setMouseEnabled(false);
    _caption->setHeight(CAPTION_HEIGHT);
    addChild(_caption);
    _num = std::make_shared<rt::TextField>();
    _num->setSelectable(false);
    _num->setMouseEnabled(false);
    _num->setHeight(NUM_FIELD_HEIGHT);
    addChild(_num);
    if (_isChapter()) {
        // Only a chapter holds clips: the other entries make none of its parts.
        _container = std::make_shared<rt::Sprite>();
        _container->setMouseEnabled(false);
        _container->setVisible(false);
        addChild(_container);
        _mask = std::make_shared<rt::Sprite>();
        _mask->setMouseEnabled(false);
        addChild(_mask);
        // Limits the nested clips to the rectangle that _drawMask keeps at this clip's own size.
        _container->setMask(_mask);
        // Lies over the caption, whose field takes no pointer input, and receives the clicks in
        // its place. It has no area until _layout draws one.
        _captionButton = std::make_shared<rt::Sprite>();
        addChild(_captionButton);
    }
    if (_loader) addChild(_loader);
}

void PaperClip::_afterConfig() {
    UIObject::_afterConfig();
    if (_navPoint) _caption->setText(_navPoint->label());
    // Has to be known before _drawFakePages and _layout, which both leave 25 above the tile for a
    // caption.
    _hasCaption = _navPoint && !_navPoint->label().empty();
    // The search runs from the end and stops at the first id found: with sub-entries on pages "4"
    // and "7" and a last one that names no page, the result is "7".
    if (_isChapter() && _loader && _loader->paper()) {
        if (const auto book = _loader->paper()->book()) {
            // Sub-entries that name no page are not shown: the last that does ends the number.
            for (int i = _clipChildren - 1; i >= 0 && _lastPageID.empty(); --i)
                if (const auto child = _navPoint->getChildAt(i)) _lastPageID = pageIDOf(*book, *child);
        }
    }
    // Read before _layout below, whose first pass already paints with these values.
    _readBackground();
    _formatCaption();
    const XMLTextFormat num = _style.getTextFormatByID("num");
    rt::TextFormat format = num.toTextFormat();
    format.align = rt::TextAlign::Center;
    _num->setDefaultTextFormat(format);
    _num->setAlpha(StyleValue::drawable(num.alpha()));
    _updateNum();
    if (_fakePages) _drawFakePages();
    _layout();
}

void PaperClip::_configListeners() {
    UIObject::_configListeners();
    if (_loader) _loader->addEventListener(ClipEvent::THUMBNAIL_CLICK, this, &PaperClip::handlerTileClick);
    if (_captionButton) {
        _captionButton->addEventListener(rt::MouseEvent::CLICK, this, &PaperClip::handlerCaptionClick);
        _captionButton->addEventListener(rt::MouseEvent::ROLL_OVER, this, &PaperClip::handlerCaptionOver);
        _captionButton->addEventListener(rt::MouseEvent::ROLL_OUT, this, &PaperClip::handlerCaptionOut);
    }
}

void PaperClip::_clearListeners() {
    UIObject::_clearListeners();
    if (_loader) _loader->removeEventListener(ClipEvent::THUMBNAIL_CLICK, this, &PaperClip::handlerTileClick);
    if (_captionButton) _captionButton->removeListenersOf(this);
}

void PaperClip::_destoryUI() {
    // Nested clips and the tile go with the clip that shows them.
    for (const auto& clip : _clips) {
        // A clip that has since been given another parent is not taken from there, only finalized.
        if (clip->parent() == _container.get()) _container->removeChild(clip);
        clip->finalize();
    }
    _clips.clear();
    if (_loader) {
        if (_loader->parent() == this) removeChild(_loader);
        _loader->finalize();
    }
    if (_container) _container->setMask(nullptr);
    removeChildren();
    _caption.reset();
    _num.reset();
    _container.reset();
    _mask.reset();
    _captionButton.reset();
    _fakePages.reset();
    UIObject::_destoryUI();
}

// --- State ---

void PaperClip::setDirection(const std::string& direction) {
    if (direction == _direction) return;
    _direction = direction;
    // Nested clips hold their own copy of the direction, so each must be told; they pass it on to
    // theirs in turn.
    for (const auto& clip : _clips) clip->setDirection(direction);
}

void PaperClip::setExpanded(bool value) {
    // Setting the present state again announces nothing, so a listener may call back with the same
    // value without a loop.
    if (!_isChapter() || value == _expanded || finalized()) return;
    _expanded = value;
    if (!value) _closedOnce = true;
    // State and number are updated before the event goes out, so a listener already finds the new
    // ones.
    _updateNum();
    dispatchEvent(ClipEvent(value ? ClipEvent::EXPAND : ClipEvent::CLOSE));
}

void PaperClip::addClip(const std::shared_ptr<PaperClip>& clip) {
    if (!clip || !_container || finalized()) return;
    // The clip is given neither direction nor size here: it must bring its direction, and a
    // setSize on this clip then sizes and places it.
    _clips.push_back(clip);
    _container->addChild(clip);
}

void PaperClip::_updateNum() {
    const std::string id = _loader && _loader->paper() ? _loader->paper()->id() : "";
    // A chapter on page "12" whose last sub-entry is on "15" reads "12" at first and while open,
    // and "12-15" once it has been closed again.
    const bool range = _isChapter() && !_expanded && _closedOnce && !_lastPageID.empty();
    _num->setText(range ? id + "-" + _lastPageID : id);
}

// --- Layout ---

void PaperClip::setSize(double width, double height) {
    if (finalized()) return;
    _givenW = width;
    _givenH = height;
    // Goes before _layout, which adds up the nested clips' widths and heights and would otherwise
    // use the old ones.
    for (const auto& clip : _clips) clip->setSize(width, height);
    _layout();
}

void PaperClip::_arrange() { _layout(); }

void PaperClip::_updateGraphics() {
    if (finalized()) return;
    _style = themeStyle(_isChapter() ? CLIP_STYLE : THUMBNAIL_STYLE);
    _readBackground();
    _formatCaption();
    // No real size equals -1, so the background is painted in the new style even if the size stays
    // the same. The mask takes nothing from the style and is left alone.
    _drawnW = _drawnH = -1;
    _layout();
}

void PaperClip::_layout() {
    if (finalized()) return;
    const double tw = _loader ? _loader->width() : 0;
    const double th = _loader ? _loader->height() : 0;
    // Room for the stack's offset: 3 per page, so 12 for a chapter with four or more sub-entries.
    // A tile 100 wide then makes a closed chapter 100 + 16 + 12 = 128 wide.
    const double f = FAKE_PAGE_SPAN * fakePagesCount();
    const double tileY = _hasCaption ? CAPTION_HEIGHT : 0;
    const bool open = _isChapter() && _expanded;
    const bool closed = _isChapter() && !_expanded;
    const bool vertical = _direction == PaperClipDirection::VERTICAL;
    const double own = tw + 2 * SPAN;
    // Starts from the given size rather than _w and _h, which hold the last result; otherwise a
    // chapter once opened could not shrink back.
    double w = _givenW;
    double h = _givenH;
    // The number stands under the tile, and under the stack too while a chapter is closed.
    double numY = tileY + th + (closed ? f : 0);

    if (!open) {
        if (!vertical) {
            w = own + (closed ? f : 0);
        } else {
            // With a caption, a tile 140 high and a full stack: 25 + 140 + 8 + 25 + 12 = 210. The
            // given width stays at level 1; deeper clips shrink to their tile so that several fit
            // in a row.
            h = tileY + th + SPAN + NUM_HEIGHT + (closed ? f : 0);
            if (_level > 1) w = own + (closed ? f : 0);
        }
    } else if (!vertical) {
        // One row to the right of the tile, as wide as its clips together. With no clips added
        // yet, the width is that of the tile and its margins.
        double x = own;
        for (const auto& clip : _clips) {
            clip->setPosition(x, CAPTION_HEIGHT);
            x += clip->width();
        }
        w = x;
    } else {
        // Rows from beside the tile; a chapter, or a clip passing the right
        // edge, starts a new row below everything so far.
        double x = own;
        double y = CAPTION_HEIGHT;
        double bottom = numY + NUM_HEIGHT;
        // Starts at the bottom of the tile's number, so the second row clears the tile even when
        // the first row's clips are shorter.
        double rowBottom = bottom;
        for (const auto& clip : _clips) {
            // At width 400, with a tile and clips that each take 116, clips go to x 116 and 232;
            // the third would end at 464 and so starts a new row at 0. A clip wider than the whole
            // row is still placed there.
            if (x + clip->width() > w || clip->_isChapter()) {
                x = 0;
                y = rowBottom + SPAN;
            }
            clip->setPosition(x, y);
            x += clip->width();
            rowBottom = std::max(rowBottom, y + clip->height());
            bottom = std::max(bottom, rowBottom);
        }
        h = bottom;
    }
    _w = w;
    _h = h;

    _caption->setPosition(SPAN, 0);
    // An open chapter's caption may run over the nested clips, at width 400 up to 384; otherwise
    // it keeps to the tile's width.
    const double captionW = open ? std::max(tw, w - 2 * SPAN) : tw;
    _caption->setWidth(captionW);
    if (_loader) _loader->setPosition(SPAN, tileY);
    _num->setPosition(SPAN, numY);
    _num->setWidth(tw);
    if (_container) _container->setVisible(open);
    if (_fakePages) _fakePages->setVisible(closed);
    if (_captionButton && _captionButtonW != captionW) {
        _captionButtonW = captionW;
        auto& g = _captionButton->graphics();
        g.clear();
        // A fill with zero alpha: nothing is seen, yet the shape gives the sprite an area to be
        // touched.
        g.beginFill(0, 0);
        g.drawRect(SPAN, 0, captionW, CAPTION_HEIGHT);
        g.endFill();
    }
    // A sub-entry without sub-entries has no background of its own.
    if ((_drawnW != w || _drawnH != h) && (_isChapter() || _level == 1)) _drawBackground();
    // Follows the size on its own record, because _updateGraphics resets only the background's.
    if (_mask && (_maskW != w || _maskH != h)) _drawMask();
}

// Drawn once: the tile's size and the caption's room are fixed by now, and
// the pages take no colour from the style.
void PaperClip::_drawFakePages() {
    const double tileY = _hasCaption ? CAPTION_HEIGHT : 0;
    const double tw = _loader ? _loader->width() : 0;
    const double th = _loader ? _loader->height() : 0;
    auto& g = _fakePages->graphics();
    g.clear();
    // The farthest first, so the nearer pages lie over it.
    for (int i = fakePagesCount(); i >= 1; --i) {
        // Four pages lie at offsets 12, 9, 6 and 3, each showing a 3-wide edge to the right and
        // below. The largest offset equals the room _layout adds for the stack.
        const double d = FAKE_PAGE_SPAN * i;
        g.lineStyle(0.1, 0x000000);
        g.beginFill(0xFFFFFF);
        g.drawRect(SPAN + d, tileY + d, tw, th);
        g.endFill();
    }
}

void PaperClip::_drawBackground() {
    _drawnW = _w;
    _drawnH = _h;
    auto& g = graphics();
    g.clear();
    // A chapter uses the colour shifted for its level; a plain entry takes the style's fill
    // unchanged.
    if (_isChapter()) g.beginFill(_chapterColor, _chapterAlpha);
    else _background.beginFill(g);
    g.drawRect(0, 0, _w, _h);
    g.endFill();
}

void PaperClip::_drawMask() {
    _maskW = _w;
    _maskH = _h;
    auto& g = _mask->graphics();
    g.clear();
    g.beginFill(0, 0);
    g.drawRect(0, 0, _w, _h);
    g.endFill();
}

void PaperClip::_readBackground() {
    // Read once per style: the background is drawn again at every new size.
    _background = _style.getFillByID("bg");
    const double ratio =
        StyleValue::drawable(StyleValue::real(_background.getAttribute("transformRatio"))) * (_level - 1);
    // The shift grows with depth: a transformRatio of 0.1 gives 0 at level 1, which keeps the
    // style's colour, and 0.2 at level 3.
    _chapterColor = shiftColor(static_cast<std::uint32_t>(_background.color()), ratio);
    _chapterAlpha = StyleValue::drawable(_background.alpha());
}

void PaperClip::_formatCaption() {
    if (!_caption) return;
    // Only a chapter's caption is highlighted, since only there does a tap do something.
    const XMLTextFormat item = _style.getTextFormatByID(_captionOver && _isChapter() ? "captionHighlight" : "caption");
    rt::TextFormat format = item.toTextFormat();
    const double decrease = StyleValue::drawable(StyleValue::real(item.getAttribute("sizeDecrease")));
    // A size of 14.6 with a decrease of 2 gives 14 - 4 = 10 at level 3. A style without a size
    // counts as 12.
    format.size = std::trunc(format.size.value_or(12)) - (_level - 1) * decrease;
    // The default format covers text set later, the second call the text already in the field.
    _caption->setDefaultTextFormat(format);
    _caption->setTextFormat(format);
    _caption->setAlpha(StyleValue::drawable(item.alpha()));
}

// --- Touch ---

void PaperClip::handlerTileClick(rt::Event&) { dispatchEvent(ClipEvent(ClipEvent::THUMBNAIL_CLICK)); }

void PaperClip::handlerCaptionClick(rt::MouseEvent&) { setExpanded(!_expanded); }

void PaperClip::handlerCaptionOver(rt::MouseEvent&) {
    // Kept as state, so a style change under the pointer formats the caption as highlighted again.
    _captionOver = true;
    _formatCaption();
}

void PaperClip::handlerCaptionOut(rt::MouseEvent&) {
    _captionOver = false;
    _formatCaption();
}
