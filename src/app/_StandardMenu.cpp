/*
 * Shows the bookshelf: a row of covers on a common baseline, a strip of group tabs, a logo and two
 * scroll arrows. build() makes a cover for each book once, and the selected group then decides
 * which of them the row shows. Layout and scrolling share _scrollRect, the range the row's x may
 * take, which is empty while the row fits between the arrows. The arrows move the row frame by
 * frame and a drag moves it through _moveTransition, both within that range. A tapped cover leaves
 * as a BOOK_OPEN event for the owner to act on.
 */
#include "app/_StandardMenu.h"

#include "app/ServiceRegistry.h"
#include "app/_Bookshelf.h"
#include "app/_Config.h"
#include "app/globalEventDispatcher.h"
#include "app/ground.h"
#include "bookmenus/BookGroup.h"
#include "bookmenus/BookGroups.h"
#include "bookmenus/Cover.h"
#include "bookmenus/CoverArranger.h"
#include "content/Book.h"
#include "framework/core/create.h"
#include "framework/effects/MoveTransition.h"
#include "framework/events/BookMenuEvent.h"
#include "framework/events/MenuEvent.h"
#include "framework/theme/StyleValue.h"
#include "runtime/display/Sprite.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/loader/Loader.h"
#include "theme/ThemeManager.h"

#include <algorithm>
#include <numbers>

// Shared by all menus and set again from the theme each time one is constructed.
rt::TextFormat _StandardMenu::groupCaptionFormat = rt::TextFormat::defaults();
_StandardMenu::GroupFill _StandardMenu::groupNormal;
_StandardMenu::GroupFill _StandardMenu::groupOver;
_StandardMenu::GroupFill _StandardMenu::groupSelected;

namespace {

// Fills the tabs' shared look from the theme before the screen is built.
Style takeGroupStyle() {
    // Returns the menu's own background style, while the tabs' look is stored on the side. As the
    // argument of the base constructor it runs before any member or child exists, so it may touch
    // static members only.
    const Style group = UIObject::themeStyle("common.bookshelf.group");
    _StandardMenu::groupCaptionFormat = group.getTextFormatByID("caption").toTextFormat();
    auto fill = [&group](const char* id) {
        const XMLFill item = group.getFillByID(id);
        return _StandardMenu::GroupFill{item.color(), StyleValue::drawable(item.alpha())};
    };
    _StandardMenu::groupNormal = fill("normal");
    _StandardMenu::groupOver = fill("over");
    _StandardMenu::groupSelected = fill("selected");
    return UIObject::themeStyle("background");
}

// Gives null without a theme manager, so the code using the arrows tests each one.
std::shared_ptr<rt::DisplayObject> symbol(const char* id) {
    return themeManager ? themeManager->getSymbolByID(id) : nullptr;
}

} // namespace

_StandardMenu::_StandardMenu() : UIObject(takeGroupStyle()) {}

_StandardMenu::~_StandardMenu() = default;

// The order of addChild() is the stacking order: the logo lies lowest, the covers above it, the
// arrows over the covers and the group strip on top.
void _StandardMenu::_configUI() {
    UIObject::_configUI();
    // The background takes no input; the parts on it do.
    setMouseEnabled(false);
    _logo = std::make_shared<rt::Loader>();
    addChild(_logo);
    _logo->load(_Config::dir() + LOGO_NAME + rt::Loader::MOVIE_EXTENSION);

    _coverMask = std::make_shared<rt::Sprite>();
    addChild(_coverMask);
    _arranger = create<CoverArranger>();
    addChild(_arranger);
    // The mask is a sibling of the row, not its child, so the visible window stays in place while
    // the row scrolls beneath it.
    _arranger->setMask(_coverMask);

    _animeArrowLeft = symbol(ARROW_LEFT);
    _animeArrowRight = symbol(ARROW_RIGHT);
    for (const auto& arrow : {_animeArrowLeft, _animeArrowRight})
        if (arrow) addChild(arrow);

    _groups = create<BookGroups>();
    addChild(_groups);

    // Works on the row, so the row must exist by now; _destoryUI() finalises it before the row for
    // the same reason.
    _moveTransition = std::make_shared<MoveTransition>(_arranger, ground::frameRate(), ground::logicalFrameRate(),
                                                       DRAG_ACCELERATION);
}

void _StandardMenu::_configListeners() {
    UIObject::_configListeners();
    for (const auto& arrow : {_animeArrowLeft, _animeArrowRight})
        if (arrow)
            for (const char* type : {rt::MouseEvent::ROLL_OVER, rt::MouseEvent::ROLL_OUT})
                arrow->addEventListener(type, this,
                                        type == rt::MouseEvent::ROLL_OVER ? &_StandardMenu::handlerArrowOver
                                                                          : &_StandardMenu::handlerArrowOut);
    _groups->addEventListener(MenuEvent::GROUP_CLICK, this, &_StandardMenu::handlerGroupClick);
    listenForDrags(true);
}

void _StandardMenu::_clearListeners() {
    UIObject::_clearListeners();
    // Stopped before the arrows' listeners are removed, as it also ends the frame listener on the
    // menu itself.
    stopArrowScroll();
    listenForDrags(false);
    for (const auto& arrow : {_animeArrowLeft, _animeArrowRight})
        if (arrow) arrow->removeListenersOf(this);
    if (_groups) _groups->removeListenersOf(this);
    for (const auto& cover : _covers) cover->removeListenersOf(this);
}

void _StandardMenu::_destoryUI() {
    UIObject::_destoryUI();
    // The pointers are reset after their objects are finalised; enabled() and setSize() test them
    // and so can still be called on a finalised menu.
    if (_moveTransition) _moveTransition->finalize();
    _moveTransition.reset();
    for (const auto& cover : _covers) cover->finalize();
    _covers.clear();
    if (_arranger) _arranger->finalize();
    if (_groups) _groups->finalize();
    if (_logo) _logo->unload();
    removeChildren();
    _arranger.reset();
    _groups.reset();
    _logo.reset();
    _coverMask.reset();
    _animeArrowLeft.reset();
    _animeArrowRight.reset();
}

void _StandardMenu::setSize(double width, double height) {
    UIObject::setSize(width, height);
    if (_groups) _groups->setSize(width - 2 * GROUP_MARGIN, GROUP_HEIGHT);
}

// Without a bookshelf the menu is still built, with no covers and no groups.
void _StandardMenu::init() {
    std::vector<std::shared_ptr<Book>> books;
    XmlDocument definition;
    if (bookshelf) {
        for (int i = 0; i < bookshelf->booksCount(); ++i) books.push_back(bookshelf->getBook(i));
        definition = bookshelf->src();
    }
    build(books, definition);
}

// Adds to _covers without clearing it, so it is meant to run once per menu. Null books are passed
// over, which lets a failed lookup in init() do no harm.
void _StandardMenu::build(const std::vector<std::shared_ptr<Book>>& books, const XmlDocument& definition) {
    if (finalized()) return;
    for (const auto& book : books) {
        if (!book) continue;
        auto cover = create<Cover>();
        cover->loadByBook(book);
        cover->addEventListener(Cover::COVER_CLICK, this, &_StandardMenu::handlerCoverClick);
        _arranger->addCover(cover);
        _covers.push_back(cover);
    }
    // The document is tested before its root is asked for. With no order the node is null and has
    // no groups, which leads to the branch without a strip.
    const XmlNode order = definition.isNull() ? XmlNode() : definition.root().child("order");
    const std::vector<XmlNode> groups = order.children("group");
    if (!groups.empty()) {
        _groups->open(groups);
    } else {
        // The whole order as one group, without a strip to choose it.
        _groups->open(order ? std::vector<XmlNode>{order} : std::vector<XmlNode>{});
        _groups->setVisible(false);
    }
    // The covers are chosen before rendering, because the layout centres the row by its width.
    showSelectedGroup();
    render();
}

void _StandardMenu::showSelectedGroup() {
    const auto& selected = _groups->selectedGroup();
    // No selected group gives an empty list, which empties the row.
    _arranger->showCovers(selected ? selected->books() : std::vector<XmlNode>{});
}

void _StandardMenu::setBrandingHeight(double value) {
    _brandingHeight = value;
    if (!finalized()) render();
}

bool _StandardMenu::enabled() const { return _arranger && _arranger->enabled(); }

void _StandardMenu::setEnabled(bool value) {
    if (finalized()) return;
    _arranger->setEnabled(value);
    // Touches are heard on the whole stage, so disabling the row alone would not stop drags.
    listenForDrags(value);
    if (!value) {
        stopArrowScroll();
        // listenForDrags() takes off the press listener only. A drag already under way has its own
        // release listener, which must go too, and its movement is stopped here because the
        // release will no longer be heard.
        if (_dragging) {
            globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, this, &_StandardMenu::handlerStageUp);
            _moveTransition->stopMove(true);
            _dragging = false;
        }
    }
    _arranger->updateOpenStatus();
}

// The share is taken of the height left below the branding strip, then the strip is added back:
// with a strip of 44 on a height of 844, it is 44 plus the share of 800.
double _StandardMenu::baseline() const { return _brandingHeight + BASELINE_SHARE * (_h - _brandingHeight); }

void _StandardMenu::_arrange() {
    const double w = _w;
    const double b = _brandingHeight;
    const double r = _h - b;
    const double line = baseline();
    _arranger->setY(line);
    _groups->setPosition(GROUP_MARGIN, line + GROUPS_BELOW_BASELINE);
    _logo->setPosition(LOGO_MARGIN, b + LOGO_MARGIN);
    if (_animeArrowLeft) _animeArrowLeft->setPosition(ARROW_MARGIN, b + r / 2);
    if (_animeArrowRight) _animeArrowRight->setPosition(w - ARROW_MARGIN, b + r / 2);

    // Rendered before its width is read; otherwise the centring below would use the width of the
    // previous covers.
    _arranger->render();
    const bool fits = w - 2 * ARROW_WIDTH > _arranger->width();
    // A row that fits is centred: 600 wide on a screen of 1000, it starts at 200. A longer one
    // starts at its left end beside the arrow, so each layout also resets the scrolling.
    _arranger->setX(fits ? (w - _arranger->width()) / 2 : ARROW_WIDTH);
    for (const auto& arrow : {_animeArrowLeft, _animeArrowRight})
        if (arrow) arrow->setVisible(!fits);
    updateScrollRect();
}

// Computes the allowed positions of the row's left edge. With a space of 900 and a row of 1200 the
// overflow is 300, so x runs from ARROW_WIDTH - 300, where the last cover meets the right arrow,
// to ARROW_WIDTH, where the first one meets the left. The height of 0 allows no vertical movement.
void _StandardMenu::updateScrollRect() {
    const double space = _w - 2 * ARROW_WIDTH;
    const double rowWidth = _arranger->width();
    // A row exactly as wide as the space gets a range of width 0: the arrows are shown, but the
    // row cannot move.
    if (rowWidth < space) {
        _scrollRect.reset();
        return;
    }
    const double overflow = rowWidth - space;
    _scrollRect = rt::Rect{ARROW_WIDTH - overflow, baseline(), overflow, 0};
}

void _StandardMenu::_draw() {
    const double w = _w;
    const double h = _h;
    auto& g = graphics();
    g.clear();
    // The gradient's square is 0.9 of the width and centred across: on a width of 1000 it is 900
    // wide and begins at 50. Its top lies above the screen, at -0.285 of the height.
    const double box = 0.9 * w;
    _style.getGradientByID("bg").beginGradientFill(
        g, rt::GradientType::Radial,
        rt::Matrix::gradientBox(box, box, -std::numbers::pi / 2, (w - box) / 2, -0.285 * h));
    g.drawRect(0, 0, w, h);
    g.endFill();

    // The row's clip, download buttons included.
    const double line = baseline();
    auto& clip = _coverMask->graphics();
    clip.clear();
    // Filled with zero alpha, as the sprite serves by its shape and is not meant to be seen.
    clip.beginFill(0, 0);
    clip.drawRect(ARROW_WIDTH, line - CLIP_ABOVE_BASELINE, w - 2 * ARROW_WIDTH,
                  CLIP_ABOVE_BASELINE + CLIP_BELOW_BASELINE);
    clip.endFill();
}

void _StandardMenu::handlerCoverClick(rt::Event& event) {
    if (finalized()) return;
    std::shared_ptr<Cover> cover;
    // The event gives a raw pointer; the search finds the shared one, which the BOOK_OPEN event
    // needs to carry the cover.
    for (const auto& c : _covers)
        if (c.get() == event.currentTarget()) cover = c;
    // A book that is already open is ignored, so a second tap does not open it again.
    if (!cover || !cover->shelfBook() || cover->shelfBook()->opened()) return;
    // The listener may release the menu while it handles the event, so a reference is held until
    // the dispatch returns.
    auto keep = self();
    dispatchEvent(BookMenuEvent(BookMenuEvent::BOOK_OPEN, cover->shelfBook(), cover));
}

void _StandardMenu::handlerGroupClick(rt::Event&) {
    if (finalized()) return;
    showSelectedGroup();
    // Another group has a row of another width, so centring, arrows and scroll range are worked
    // out anew.
    render();
}

void _StandardMenu::handlerArrowOver(rt::Event& event) {
    if (finalized()) return;
    auto* arrow = dynamic_cast<rt::DisplayObject*>(event.currentTarget());
    if (!arrow) return;
    _scrollingArrow = arrow;
    // Set on entering, so the row starts to move even if the pointer then rests still.
    updateSpeed(*arrow);
    arrow->addEventListener(rt::MouseEvent::MOUSE_MOVE, this, &_StandardMenu::handlerArrowMove);
    addEventListener(rt::DisplayEvents::ENTER_FRAME, this, &_StandardMenu::handlerArrowFrame);
}

void _StandardMenu::handlerArrowMove(rt::Event&) {
    if (_scrollingArrow) updateSpeed(*_scrollingArrow);
}

void _StandardMenu::updateSpeed(const rt::DisplayObject& arrow) {
    // Faster toward the screen's edge, up to the arrow's width per frame.
    const double width = arrow.width();
    // Positive moves the row right, negative left. For an arrow 40 wide, the left one gives 40 at
    // local x 0 and 0 at x 40; the right one, whose local x must run from -40 to 0 for this, gives
    // 0 at -40 and -40 at 0.
    _speed = &arrow == _animeArrowLeft.get() ? width - arrow.mouseX() : -width - arrow.mouseX();
}

void _StandardMenu::handlerArrowOut(rt::Event&) { stopArrowScroll(); }

// Can be called when nothing scrolls; leaving an arrow, disabling the menu and clearing the
// listeners all use it. It drops the raw pointer, so no later move event can reach an arrow that
// is gone.
void _StandardMenu::stopArrowScroll() {
    if (_scrollingArrow) _scrollingArrow->removeEventListener(rt::MouseEvent::MOUSE_MOVE, this, &_StandardMenu::handlerArrowMove);
    _scrollingArrow = nullptr;
    removeEventListener(rt::DisplayEvents::ENTER_FRAME, this, &_StandardMenu::handlerArrowFrame);
    _speed = 0;
}

void _StandardMenu::handlerArrowFrame(rt::Event&) {
    if (finalized() || !_scrollRect) return;
    // With a range from -260 to 40, an x of -250 and a speed of -40, the sum of -290 is held at
    // -260. The bounds are in order because the range exists only for an overflow of 0 or more.
    _arranger->setX(std::clamp(_arranger->x() + _speed, _scrollRect->x, _scrollRect->x + _scrollRect->width));
}

void _StandardMenu::listenForDrags(bool on) {
    // Keeps the press listener single, since _configListeners() and setEnabled(true) both switch
    // it on.
    if (on == _listensForDrags) return;
    _listensForDrags = on;
    if (on)
        globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_DOWN,
                                                    std::static_pointer_cast<_StandardMenu>(self()),
                                                    &_StandardMenu::handlerStageDown);
    else
        globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &_StandardMenu::handlerStageDown);
}

void _StandardMenu::handlerStageDown(rt::Event&) {
    if (finalized()) return;
    // Refreshed at the press, so the drag is bound by the row's present width. A row that fits
    // leaves no range and starts no drag.
    updateScrollRect();
    if (!_scrollRect) return;
    _moveTransition->startMove(*_scrollRect);
    _dragging = true;
    // Heard on the whole stage, so a release outside the row still ends the drag.
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_UP, std::static_pointer_cast<_StandardMenu>(self()),
                                                &_StandardMenu::handlerStageUp);
}

void _StandardMenu::handlerStageUp(rt::Event&) {
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, this, &_StandardMenu::handlerStageUp);
    _dragging = false;
    // The listener is removed in either case, but a finalised menu no longer has a transition to
    // stop.
    if (!finalized()) _moveTransition->stopMove();
}
