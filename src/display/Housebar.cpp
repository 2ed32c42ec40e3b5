/*
 * Builds a bar that slides up and down as one piece: strip, background, title and buttons all hang
 * from one container, so a move changes just that container's position. The show and hide calls
 * meet in _moveTo, which empties the drag area, stores the target and then glides or jumps; the
 * end of a glide reports the drag area again. Buttons start hidden and get a place once
 * setButtonEnabled shows them. Width-dependent layout sits in _arrange and the strip's fill in
 * _draw. Once finalized, calls that would move, retitle or rearrange the bar return early.
 */
#include "display/Housebar.h"

#include "app/ServiceRegistry.h"
#include "app/_PublishVariables.h"
#include "app/globalEventDispatcher.h"
#include "app/ground.h"
#include "display/HousebarButtonName.h"
#include "framework/application/FlowStep.h"
#include "framework/core/create.h"
#include "framework/display/ButtonAlignment.h"
#include "framework/display/GraphicButton.h"
#include "framework/effects/MoveTransition.h"
#include "framework/events/FlowEvent.h"
#include "framework/platform/ILocal.h"
#include "framework/theme/StyleValue.h"
#include "framework/utils/asciiCase.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/graphics/GraphicsLibrary.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/text/TextField.h"
#include "theme/ThemeManager.h"

namespace {

// Each key is paired with this in a ListenerId, so _clearListeners must use the same pairs to find
// what _configListeners added.
const char* const CLICK_KEY = "housebarButton";
const char* const MOVE_KEY = "housebarMove";
const char* const VELMORA = "NBText_Velmora";
const char* const MOTTO = "NBText_Motto";

// Packing order, from the right edge leftward.
const char* const BUTTON_ORDER[] = {HousebarButtonName::CLOSE,   HousebarButtonName::SIZE,
                                    HousebarButtonName::MINIMIZE, HousebarButtonName::HELP,
                                    HousebarButtonName::WEBSITE, HousebarButtonName::HOME};

// Positions of the container. The strip sits at -44 inside it, so 44 brings the strip's top to 0,
// 0 leaves the strip just above the edge, and -30 lifts the bar's bottom edge to 0.
constexpr double BRANDING_Y = Housebar::BRANDING_HEIGHT;
constexpr double BAR_Y = 0;
constexpr double HIDDEN_Y = -Housebar::HOUSEBAR_HEIGHT;
constexpr double TITLE_HEIGHT = 25;

// A grouping sprite that takes no pointer input itself; with false its children take none either,
// as for the branding strip.
std::shared_ptr<rt::Sprite> container(bool childrenTakeInput = true) {
    auto sprite = std::make_shared<rt::Sprite>();
    sprite->setMouseEnabled(false);
    sprite->setMouseChildren(childrenTakeInput);
    return sprite;
}

std::shared_ptr<rt::Bitmap> themeBitmap(const std::string& id) {
    // Null without a theme manager, which is why the background is tested before it is used.
    return themeManager ? themeManager->getBitmapByID(id) : nullptr;
}

// The help link opens only as a web address; the secure scheme is as good
// as the plain one.
bool isWebAddress(const std::string& link) {
    return startsWithNoCase(link, "http://") || startsWithNoCase(link, "https://");
}

} // namespace

Housebar::Housebar() : UIObject(themeStyle("housebar")) {}

Housebar::~Housebar() = default;

void Housebar::_configUI() {
    UIObject::_configUI();
    setMouseEnabled(false);
    _container = container();
    addChild(_container);

    _branding = container(false);
    _branding->setY(-BRANDING_HEIGHT);
    _container->addChild(_branding);
    const auto& library = rt::GraphicsLibrary::instance();
    _velmora = library.createDisplayObject(VELMORA);
    if (_velmora) {
        _velmora->setPosition(VELMORA_LEFT, VELMORA_TOP);
        _branding->addChild(_velmora);
    }
    _msg = library.createDisplayObject(MOTTO);
    if (_msg) {
        _msg->setY(MESSAGE_TOP);
        _branding->addChild(_msg);
    }

    _housebar = container();
    _container->addChild(_housebar);
    _bg = themeBitmap("housebar_bg");
    if (_bg) {
        // Stretched across the bar: smoothed, so the gradient stays even.
        _bg->setSmoothing(true);
        _housebar->addChild(_bg);
    }
    _title = std::make_shared<rt::TextField>();
    _title->setPosition(TITLE_LEFT, BUTTON_SPAN);
    _title->setSelectable(false);
    _title->setMouseEnabled(false);
    _title->setHeight(TITLE_HEIGHT);
    _housebar->addChild(_title);
    // Added after the title, so the buttons lie over the title field, which _arrange makes as wide
    // as the bar.
    _buttonContainer = container();
    _housebar->addChild(_buttonContainer);

    for (const char* name : BUTTON_ORDER) {
        const std::string prefix = std::string("btn_") + name;
        auto rollOver = themeBitmap(prefix + "_ro");
        // One graphic serves both the over and the down state.
        auto button = create<GraphicButton>(themeBitmap(prefix + "_nor"), rollOver, rollOver, BUTTON_HIT_WIDTH,
                                            BUTTON_HIT_HEIGHT, "", "", ButtonAlignment::CENTER);
        button->setName(name);
        // 20 / 2 + 3 puts the button's point at y 13, leaving the 3-pixel span above a graphic 20
        // pixels high.
        button->setY(BUTTON_WIDTH / 2 + BUTTON_SPAN);
        button->setVisible(false);
        _buttonContainer->addChild(button);
        _buttons.push_back(button);
    }
    _arrangeButton();

    // Made after _container, which it moves. _moveTo needs it for a jump as well as for a glide.
    _moveTransition = std::make_shared<MoveTransition>(_container, ground::frameRate(), ground::logicalFrameRate());
}

void Housebar::_configListeners() {
    UIObject::_configListeners();
    for (const auto& button : _buttons) {
        const std::string name = button->name();
        // The handler keeps its own copy of the name, since the loop's variable is gone by the
        // time of a click.
        button->addEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, CLICK_KEY},
                                 [this, name](rt::Event&) { handlerButtonClick(name); });
    }
    _moveTransition->addEventListener(MoveTransition::COMPLETE, rt::ListenerId{this, MOVE_KEY},
                                      [this](rt::Event& e) { handlerMoveComplete(e); });
}

void Housebar::_clearListeners() {
    UIObject::_clearListeners();
    for (const auto& button : _buttons) button->removeEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, CLICK_KEY});
    if (_moveTransition) _moveTransition->removeEventListener(MoveTransition::COMPLETE, rt::ListenerId{this, MOVE_KEY});
}

void Housebar::_afterConfig() {
    UIObject::_afterConfig();
    if (publishVariables) {
        // Replaces links given earlier through the setters; without publishVariables those stay.
        // The links must be in place before the website and help buttons are enabled, because
        // setButtonEnabled returns early on an empty one.
        _website = publishVariables->websiteLink();
        _help = publishVariables->helpLink();
    }
}

void Housebar::_destoryUI() {
    UIObject::_destoryUI();
    // The transition ends before the container it moves is emptied and released.
    if (_moveTransition) _moveTransition->finalize();
    _moveTransition.reset();
    for (const auto& button : _buttons) {
        button->finalize();
        _buttonContainer->removeChild(button);
    }
    _buttons.clear();
    if (_bg && _bg->bitmapData()) _bg->bitmapData()->dispose();
    for (const auto& part : {_container, _branding, _housebar, _buttonContainer}) part->removeChildren();
    removeChildren();
    _container.reset();
    _branding.reset();
    _velmora.reset();
    _msg.reset();
    _housebar.reset();
    _bg.reset();
    _buttonContainer.reset();
    _title.reset();
}

void Housebar::setTitle(const std::string& text, const std::optional<XMLTextFormat>& textFormat) {
    if (finalized()) return;
    if (textFormat) {
        // Comes before setText, because a default format governs text set after it. Without a
        // format, the one already in force stays.
        _title->setDefaultTextFormat(textFormat->toTextFormat());
        _title->setAlpha(StyleValue::drawable(textFormat->alpha()));
    }
    _title->setText(text);
}

std::shared_ptr<GraphicButton> Housebar::button(const std::string& name) const {
    for (const auto& b : _buttons)
        if (b->name() == name) return b;
    return nullptr;
}

void Housebar::setButtonEnabled(const std::string& name, bool visible) {
    if (finalized() || !HousebarButtonName::isValidName(name)) return;
    if (name == HousebarButtonName::WEBSITE && _website.empty()) return;
    if (name == HousebarButtonName::HELP && _help.empty()) return;
    if (auto b = button(name)) b->setVisible(visible);
    // Packs again after each change, so a hidden button leaves no gap and a shown one gets its
    // slot back in BUTTON_ORDER.
    _arrangeButton();
}

void Housebar::_arrangeButton() {
    // Offsets run left from the bar's right edge: -(11 + 10) = -21, then -44 and -67. In a bar 800
    // wide with three buttons visible, their points stand at 779, 756 and 733.
    double x = -(BUTTON_RIGHT + BUTTON_WIDTH / 2);
    for (const auto& b : _buttons) {
        if (!b->visible()) continue;
        b->setX(x);
        x -= BUTTON_WIDTH + BUTTON_SPAN;
    }
}

void Housebar::showBranding(bool animate) { _moveTo(BRANDING_Y, animate); }

void Housebar::showHousebar(bool animate) { _moveTo(BAR_Y, animate); }

void Housebar::hide(bool animate) { _moveTo(HIDDEN_Y, animate); }

void Housebar::_moveTo(double y, bool animate) {
    // Before the first move _target is empty and equals no y, so that move goes through. Later, a
    // call for the current target is dropped and a glide toward it is not restarted.
    if (finalized() || _target == y) return;
    disableDragArea();
    _target = y;
    if (animate) {
        _moveTransition->moveTo(0, y);
    } else {
        // A glide under way would carry the bar on to its old target.
        _moveTransition->stopMove(true);
        _container->setPosition(0, y);
    }
}

double Housebar::barY() const { return _container ? _container->y() : 0; }

// Until a first move sets a target, the container's present y counts: 0 + 30 gives 30.
double Housebar::height() const { return _target.value_or(barY()) + HOUSEBAR_HEIGHT; }

void Housebar::handlerMoveComplete(rt::Event&) {
    if (!finalized()) updateDragArea();
}

void Housebar::disableDragArea() {
    if (local) local->setDragArea(rt::Rect{});
}

void Housebar::updateDragArea() {
    if (!local || finalized()) return;
    // Across the bar's width, from the stage's top down to the bar's bottom.
    const rt::Point left = stage() ? localToGlobal({0, 0}) : rt::Point{x(), y()};
    // Uses the container's actual y, not the target, so the result fits only once the bar stands
    // still: 74 high at y 44, 30 at 0, and empty at -30.
    local->setDragArea(rt::Rect{left.x, 0, _w, _container->y() + HOUSEBAR_HEIGHT});
}

void Housebar::handlerButtonClick(const std::string& name) {
    if (finalized()) return;
    if (name == HousebarButtonName::HOME) {
        globalEventDispatcher::dispatchEvent(FlowEvent(FlowEvent::GOTO, std::string(FlowStep::BOOKSHELF)));
    } else if (name == HousebarButtonName::HELP) {
        if (local && isWebAddress(_help)) local->openURL(_help);
    } else if (name == HousebarButtonName::WEBSITE) {
        // The platform opens only web and mail addresses.
        if (local) local->openURL(_website);
    }
}

void Housebar::_arrange() {
    // Button positions are offsets from this point, so a new width shifts the whole row without
    // packing it again.
    _buttonContainer->setX(_w);
    if (_bg) _bg->setWidth(_w);
    // Aligned to the right: in a bar 800 wide, a motto 200 wide starts at 800 - 17 - 200 = 583.
    if (_msg) _msg->setX(_w - MESSAGE_RIGHT - _msg->width());
    _title->setWidth(_w);
    _title->setHeight(TITLE_HEIGHT);
}

void Housebar::_draw() {
    auto& g = _branding->graphics();
    // Cleared first, so a redraw at a smaller width leaves nothing of the wider rectangle.
    g.clear();
    _style.getStyle("branding").getFillByID("bg").beginFill(g);
    g.drawRect(0, 0, _w, BRANDING_HEIGHT);
    g.endFill();
}
