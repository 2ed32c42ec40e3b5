/*
 * Runs a floating console panel whose size is kept only in the position of its resize corner.
 * setSize and a drag of that corner both move it, and _layout then clamps it and derives the other
 * geometry from it. A press on a part goes through _follow, which drags that sprite and listens on
 * the global dispatcher until the release; _following tells the move handler which part is in
 * hand. Printed lines go both into lines_ and into the text field, so that the field can be
 * rebuilt in its colours when old lines are dropped.
 */
#include "display/DebugDialog.h"

#include "app/globalEventDispatcher.h"
#include "runtime/display/Stage.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/text/TextField.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const char* const POINTER_KEY = "debugDialogPointer";
const char* const STAGE_KEY = "debugDialogStage";
constexpr rt::Rgb BACKGROUND = 0x777777;
constexpr double BACKGROUND_ALPHA = 0.6;
constexpr double DOT_RADIUS = 2;

// A square that takes the pointer without showing: a fill of alpha 0.
std::shared_ptr<rt::Sprite> square(double x, double y, double side, rt::Rgb color = 0, double alpha = 0) {
    auto sprite = std::make_shared<rt::Sprite>();
    auto& g = sprite->graphics();
    g.beginFill(color, alpha);
    g.drawRect(x, y, side, side);
    g.endFill();
    sprite->setMouseChildren(false);
    return sprite;
}

} // namespace

DebugDialog::DebugDialog() {
    // Added first, so it lies beneath the rest. The text field covers all of it but the margin,
    // which is what remains to drag the panel by.
    _dragArea = std::make_shared<rt::Sprite>();
    addChild(_dragArea);

    _msgBox = std::make_shared<rt::TextField>();
    _msgBox->setDefaultTextFormat(rt::TextFormat{.font = "Arial", .size = 12, .color = 0x000000});
    _msgBox->setType(rt::TextFieldType::Input);
    _msgBox->setSelectable(true);
    _msgBox->setMultiline(true);
    _msgBox->setWordWrap(true);
    _msgBox->setBackground(true);
    _msgBox->setBackgroundColor(0xFFFFFF);
    _msgBox->setBorder(false);
    addChild(_msgBox);

    // The two corners lie inside the panel, ending at its right (and
    // bottom) edge.
    _btnClose = square(-CORNER, 0, CORNER);
    addChild(_btnClose);
    _btnResize = square(-CORNER, -CORNER, CORNER);
    addChild(_btnResize);
    _scroll = square(0, 0, CORNER, 0xFFFFFF, 1);
    // _layout can reduce the thumb's y but not raise it, so the thumb has to start at the top of
    // its track.
    _scroll->setY(MARGIN);
    addChild(_scroll);

    _dragArea->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, POINTER_KEY},
                                [this](rt::Event& e) { handlerDragDown(e); });
    _btnResize->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, POINTER_KEY},
                                 [this](rt::Event& e) { handlerResizeDown(e); });
    _scroll->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, POINTER_KEY},
                              [this](rt::Event& e) { handlerScrollDown(e); });
    _btnClose->addEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, POINTER_KEY},
                                [this](rt::Event& e) { handlerCloseClick(e); });
    // The resize corner still stands at (0, 0), so the clamp gives the panel its first size, 150
    // by 120.
    _layout();
}

// A drag may still be under way, and its global listeners capture a plain this, so they must go
// before the panel does.
DebugDialog::~DebugDialog() { _stopFollowing(); }

void DebugDialog::finalize() {
    if (_finalized) return;
    // Also makes _follow refuse any new drag from here on.
    _finalized = true;
    clear();
    _stopFollowing();
    _dragArea->removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, POINTER_KEY});
    _btnResize->removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, POINTER_KEY});
    _scroll->removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, POINTER_KEY});
    _btnClose->removeEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, POINTER_KEY});
}

double DebugDialog::panelWidth() const { return _btnResize->x(); }

double DebugDialog::panelHeight() const { return _btnResize->y(); }

void DebugDialog::setSize(double width, double height) {
    _btnResize->setPosition(width - CORNER, height - CORNER);
    _layout();
}

void DebugDialog::_layout() {
    const double w = std::max(MIN_WIDTH, _btnResize->x());
    const double h = std::max(MIN_HEIGHT, _btnResize->y());
    // Written back because panelWidth and panelHeight read the size from this corner: setSize(100,
    // 50) puts it at (90, 40), and this moves it to (150, 120).
    _btnResize->setPosition(w, h);
    _btnClose->setPosition(w, 0);
    _msgBox->setPosition(MARGIN, MARGIN);
    _msgBox->setWidth(w - 2 * MARGIN);
    _msgBox->setHeight(h - 2 * MARGIN);
    // Keeps the thumb inside a panel that has shrunk: at height 120 its y is at most 100, so its
    // square ends at 110, level with the text field.
    _scroll->setPosition(w - CORNER, std::min(_scroll->y(), h - 2 * MARGIN));

    auto& g = graphics();
    g.clear();
    g.lineStyle(1, 0x000000, 1);
    g.beginFill(BACKGROUND, BACKGROUND_ALPHA);
    g.drawRect(0, 0, w, h);
    g.endFill();
    g.lineStyle();
    g.beginFill(0x000000, 1);
    g.drawCircle(w - CORNER / 2, CORNER / 2, DOT_RADIUS);
    g.drawCircle(w - CORNER / 2, h - CORNER / 2, DOT_RADIUS);
    g.endFill();

    auto& area = _dragArea->graphics();
    area.clear();
    area.beginFill(0, 0);
    area.drawRect(0, 0, w, h);
    area.endFill();
}

void DebugDialog::print(const std::string& text) { printHighlightText(0x000000, text); }

void DebugDialog::printHighlightText(std::uint32_t color, const std::string& text) {
    lines_.push_back({color, text});
    // The new line is already in lines_, so the rebuild shows it and a further _append would
    // double it. The 1001st line leaves 901, and the next rebuild comes 100 lines later.
    if (lines_.size() > MAX_LINES) return _trim();
    _append(color, text);
    _msgBox->setScrollV(_msgBox->maxScrollV());
}

void DebugDialog::_append(std::uint32_t color, const std::string& text) {
    // Measured in the field rather than from lines_, since the user can type into it; the colour
    // then covers just the appended text and its line break.
    const int from = _msgBox->length();
    _msgBox->appendText(text + "\n");
    _msgBox->setTextFormat(rt::TextFormat{.color = color}, from, _msgBox->length());
}

void DebugDialog::_trim() {
    lines_.erase(lines_.begin(), std::next(lines_.begin(), static_cast<std::ptrdiff_t>(TRIM_LINES)));
    _msgBox->setText("");
    for (const Line& line : lines_) _append(line.color, line.text);
    _msgBox->setScrollV(_msgBox->maxScrollV());
}

void DebugDialog::clear() {
    lines_.clear();
    _msgBox->setText("");
}

void DebugDialog::_follow(rt::Sprite& part, double left, double top, double width, double height) {
    if (_finalized) return;
    // Ends an earlier drag first, as _following can name only one part to stop.
    _stopFollowing();
    _following = &part;
    part.startDrag(false, rt::Rect{left, top, width, height});
    std::weak_ptr<rt::EventDispatcher> weak = weak_from_this();
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_MOVE, rt::ListenerId{this, STAGE_KEY}, weak,
                                                [this](rt::Event& e) { handlerStageMove(e); });
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_UP, rt::ListenerId{this, STAGE_KEY}, weak,
                                                [this](rt::Event& e) { handlerStageUp(e); });
}

void DebugDialog::_stopFollowing() {
    if (!_following) return;
    _following->stopDrag();
    _following = nullptr;
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_MOVE, rt::ListenerId{this, STAGE_KEY});
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, rt::ListenerId{this, STAGE_KEY});
}

void DebugDialog::handlerDragDown(rt::Event&) {
    if (auto* s = stage()) _follow(*this, 0, 0, s->stageWidth(), s->stageHeight());
}

void DebugDialog::handlerResizeDown(rt::Event&) {
    if (auto* s = stage()) _follow(*_btnResize, MIN_WIDTH, MIN_HEIGHT, s->stageWidth(), s->stageHeight());
}

void DebugDialog::handlerScrollDown(rt::Event&) {
    // A width of 0 holds the thumb in its column, while its y may run from 10 to the panel height
    // less 20, which is 10 to 100 at height 120.
    _follow(*_scroll, _scroll->x(), MARGIN, 0, panelHeight() - 3 * MARGIN);
}

// Only hides the panel; lines printed meanwhile are still kept and appended.
void DebugDialog::handlerCloseClick(rt::Event&) { setVisible(false); }

void DebugDialog::handlerStageMove(rt::Event&) {
    if (_following == _btnResize.get()) {
        _layout();
    } else if (_following == _scroll.get()) {
        const double track = panelHeight() - 3 * MARGIN;
        if (track <= 0) return;
        // At height 120 the track is 90, so a thumb at y 55 gives a share of 0.5, and a maxScrollV
        // of 40 then scrolls the field to 20.
        const double share = (_scroll->y() - MARGIN) / track;
        _msgBox->setScrollV(static_cast<int>(std::floor(share * _msgBox->maxScrollV())));
    }
}

void DebugDialog::handlerStageUp(rt::Event&) { _stopFollowing(); }
