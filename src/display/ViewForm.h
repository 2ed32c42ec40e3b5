#pragma once

#include "framework/forms/UForm.h"

#include <memory>

class CommonButton;
class ResizeTransition;
namespace rt {
class MouseEvent;
}

// The form of the page index's views: a strip (one row scrolled along x) or
// the full height (rows scrolled along y), switched by the button in the
// middle of the handle, the form easing to the height of the new mode. It
// stays up when the user presses outside it.
class ViewForm : public UForm {
public:
    static constexpr const char* MORE_CAPTION = "ui.page.thumbnail.more";
    static constexpr const char* LESS_CAPTION = "ui.page.thumbnail.less";
    // How far above the body's top the switch button's centre stands: the
    // middle of the handle.
    static constexpr double SWITCHER_RISE = BORDER_WIDTH + HANDLE_HEIGHT / 2;

    ViewForm();
    ~ViewForm() override;

    // Keeps both heights and sizes the form to the one of its mode (easing
    // on to it when a mode change is still under way).
    void setSizes(double width, double simpleHeight, double fullHeight);
    double simpleHeight() const { return _simpleHeight; }
    double fullHeight() const { return _fullHeight; }

    bool fullDisplay() const { return _fullDisplay; }
    // A new mode eases the form to its height, scrolls the body back to its
    // start and has the body re-arranged; the mode it is in already changes
    // nothing.
    void setFullDisplay(bool value);

    // Also places the switch button; on the frames of a mode change the body
    // is re-arranged too.
    void setSize(double width, double height) override;

    const std::shared_ptr<CommonButton>& viewSwitcher() const { return _btnViewSwitcher; }
    const std::shared_ptr<ResizeTransition>& transition() const { return _transition; }

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _afterConfig() override;
    void _destoryUI() override;
    void _arrange() override;

    // Lays the body's content out for the current mode and size: called
    // when the mode changes and on every frame of the resize that follows.
    virtual void _arrangeBody() {}

private:
    void handlerSwitchClick(rt::MouseEvent& event);
    void _updateCaption();
    void _placeSwitcher();
    double _modeHeight() const { return _fullDisplay ? _fullHeight : _simpleHeight; }

    std::shared_ptr<CommonButton> _btnViewSwitcher;
    std::shared_ptr<ResizeTransition> _transition;
    bool _fullDisplay = false;
    double _simpleHeight = 0;
    double _fullHeight = 0;
};
