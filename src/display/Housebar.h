#pragma once

#include "framework/display/UIObject.h"
#include "framework/theme/XMLTextFormat.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class GraphicButton;
class MoveTransition;

namespace rt {
class Bitmap;
class DisplayObject;
class Event;
class Sprite;
class TextField;
} // namespace rt

// The title bar across the top of the stage: a 30-pixel bar with a title at
// its left and up to six small buttons at its right, and above it the
// 44-pixel branding strip. It glides between three positions: branding
// (strip and bar in view), bar (only the bar) and hidden (both above the
// stage). Needs the stage layers (for the frame rates) and the theme.
class Housebar : public UIObject {
public:
    static constexpr double TITLE_LEFT = 17;
    static constexpr double BUTTON_WIDTH = 20;
    static constexpr double BUTTON_RIGHT = 11;
    // Gap between two buttons; also the title's y.
    static constexpr double BUTTON_SPAN = 3;
    static constexpr double BRANDING_HEIGHT = 44;
    static constexpr double HOUSEBAR_HEIGHT = 30;
    static constexpr double VELMORA_LEFT = 17;
    static constexpr double VELMORA_TOP = 13;
    static constexpr double MESSAGE_RIGHT = 17;
    static constexpr double MESSAGE_TOP = 13;
    // A button's pointer area around its point: as tall as a finger needs,
    // and as wide as the space between two button points, so that a tap on
    // one button's graphic never goes to its neighbour.
    static constexpr double BUTTON_HIT_WIDTH = BUTTON_WIDTH + BUTTON_SPAN;
    static constexpr double BUTTON_HIT_HEIGHT = 50;

    Housebar();
    ~Housebar() override;

    // A given format becomes the title's default format first (its alpha
    // the title's).
    void setTitle(const std::string& text, const std::optional<XMLTextFormat>& textFormat = std::nullopt);
    // Shows or hides one button and packs the visible ones from the right.
    // Unknown names are ignored; the website and help buttons stay as they
    // are while their link is empty.
    void setButtonEnabled(const std::string& name, bool visible = true);

    void showBranding(bool animate = true);
    void showHousebar(bool animate = true);
    void hide(bool animate = true);

    // The target position + HOUSEBAR_HEIGHT (74, 30 or 0): final as soon as
    // a move starts, so a screen below can lay itself out at once.
    double height() const override;

    void setWebsite(std::string link) { _website = std::move(link); }
    void setHelp(std::string link) { _help = std::move(link); }
    const std::string& website() const { return _website; }
    const std::string& help() const { return _help; }

    // What of the strip and the bar lies in view, reported to the platform
    // as the area that drags the application's window; an empty one while
    // the bar moves.
    void disableDragArea();
    void updateDragArea();

    // What tests and owners read.
    std::shared_ptr<GraphicButton> button(const std::string& name) const;
    const std::shared_ptr<rt::TextField>& titleField() const { return _title; }
    const std::shared_ptr<rt::Bitmap>& background() const { return _bg; }
    const std::shared_ptr<rt::Sprite>& brandingStrip() const { return _branding; }
    // The bar's place now, and where it goes (none before the first move).
    double barY() const;
    std::optional<double> targetY() const { return _target; }

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _afterConfig() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override;

private:
    void _moveTo(double y, bool animate);
    void _arrangeButton();
    void handlerButtonClick(const std::string& name);
    void handlerMoveComplete(rt::Event& event);

    std::shared_ptr<rt::Sprite> _container;
    std::shared_ptr<rt::Sprite> _branding;
    std::shared_ptr<rt::DisplayObject> _velmora;
    std::shared_ptr<rt::DisplayObject> _msg;
    std::shared_ptr<rt::Sprite> _housebar;
    std::shared_ptr<rt::Bitmap> _bg;
    std::shared_ptr<rt::Sprite> _buttonContainer;
    std::shared_ptr<rt::TextField> _title;
    std::shared_ptr<MoveTransition> _moveTransition;
    // In packing order: close, size, minimize, help, website, home.
    std::vector<std::shared_ptr<GraphicButton>> _buttons;
    std::optional<double> _target;
    std::string _website;
    std::string _help;
};
