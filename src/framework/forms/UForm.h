#pragma once

#include "framework/display/UControl.h"
#include "framework/forms/IForm.h"

#include <memory>
#include <string>

class MoveTransition;
class ScrollBar;
class UIObject;
namespace rt {
class MouseEvent;
class Sprite;
class TextField;
} // namespace rt

// The titled panel of the larger tool views: a handle with a caption (a
// click on it hides the form), a body clipped to its rectangle whose content
// is scrolled by dragging it, with a fling, along the axes the subclass
// enables, and two optional scroll bars that fade in while the pointer is
// over the form or the content moves. One form is shown at a time. A form of
// negative height grows upward from its position. Colours come from the
// theme ("common.form.body", "common.form.handle"), looked up at every
// drawing; the subclass sets the caption's text.
class UForm : public UControl, public virtual IForm {
public:
    static constexpr double HANDLE_HEIGHT = 20;
    // Margin between the form's edge and its body, and between handle and body.
    static constexpr double BORDER_WIDTH = 4;
    static constexpr double SCROLL_BAR_WIDTH = 20;
    // Left and right margin of the caption.
    static constexpr double CAPTION_SPAN = 10;

    UForm();
    ~UForm() override;

    // The form shown now, if any.
    static std::shared_ptr<UForm> showingForm();

    // Also lays out the body area.
    void setSize(double width, double height) override;

    // Hides the form shown before and brings this one to the front of its
    // parent; without a parent it does nothing. The flag has no effect.
    void show(bool flag = false) override;
    // Invisible, still in its parent with its content; a body movement
    // under way goes on.
    void hide() override;
    void finalize() override;

    // Hiding on a press outside the form.
    void setAutoHide(bool value);
    void setTitle(const std::string& text);

    bool horizontalMove() const { return _horizontalMove; }
    void setHorizontalMove(bool value);
    bool verticalMove() const { return _verticalMove; }
    void setVerticalMove(bool value);
    // Whether a bar is enabled (true for a new form whose bars are not
    // added yet); true also adds the bar on top.
    bool showScrollBarH() const override;
    void setShowScrollBarH(bool value) override;
    bool showScrollBarV() const override;
    void setShowScrollBarV(bool value) override;

    // Jumps there at once, without easing; a move under way goes on to its
    // own target afterwards.
    void setScrollX(double value);
    void setScrollY(double value);
    double maxScrollX() const { return _scrollRect.width; }
    double maxScrollY() const { return _scrollRect.height; }

    // The body rectangle itself.
    const rt::Rect& bodyArea() const override { return _bodyArea; }
    // A form is never dragged by its handle.
    void setDraggable(bool) override {}
    bool draggable() const override { return false; }

    std::shared_ptr<rt::DisplayObject> addBodyChild(std::shared_ptr<rt::DisplayObject> child) override;
    std::shared_ptr<rt::DisplayObject> addBodyChildAt(std::shared_ptr<rt::DisplayObject> child, int index);
    std::shared_ptr<rt::DisplayObject> removeBodyChild(const std::shared_ptr<rt::DisplayObject>& child) override;
    std::shared_ptr<rt::DisplayObject> removeBodyChildAt(int index) override;
    std::shared_ptr<rt::DisplayObject> getBodyChildAt(int index) const override;
    int getBodyChildIndex(const std::shared_ptr<rt::DisplayObject>& child) const;
    int bodyNumChildren() const;

protected:
    void _configUI() override;
    void _destoryUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _afterConfig() override;
    void _arrange() override;
    void _draw() override;
    // Recomputes the scroll range after the body's content changed.
    void _updateScrollRect();
    // The extent of the body's content in the body's coordinates: the
    // children's bounds. A subclass that knows it already says so, since
    // measuring a large body on every resize is costly.
    virtual rt::Rect _bodyContentBounds() const;
    void _drawHandle();
    void _drawMask();

    rt::Rect _bodyArea{BORDER_WIDTH, HANDLE_HEIGHT + BORDER_WIDTH, 0, 0};
    std::shared_ptr<UIObject> _handle;

private:
    void handlerDragPress(rt::MouseEvent& event);
    void handlerFocusCheck(rt::MouseEvent& event);
    void handlerStageRelease(rt::MouseEvent& event);
    void handlerHandleClick(rt::MouseEvent& event);
    void handlerRollOver(rt::MouseEvent& event);
    void handlerRollOut(rt::MouseEvent& event);
    void handlerDragFrame(rt::Event& event);
    void handlerLeaveFrame(rt::Event& event);
    void handlerScrollH(rt::Event& event);
    void handlerScrollV(rt::Event& event);
    void handlerBarLeave(rt::Event& event);

    void _listenFocusCheck(bool on);
    void _listenDragPresses(bool on);
    void _updateBarFlags();
    void _updateBarsVisibility();
    void _formatCaption();
    // The form's own rectangle, upward for a height of 0 or less.
    rt::Rect _formRect() const;
    std::shared_ptr<UForm> _selfForm();

    std::shared_ptr<rt::Sprite> _container;
    std::shared_ptr<rt::Sprite> _mask;
    std::shared_ptr<rt::TextField> _txtTitle;
    std::shared_ptr<MoveTransition> _moveTransition;
    std::shared_ptr<ScrollBar> _scrollBarH;
    std::shared_ptr<ScrollBar> _scrollBarV;
    bool _horizontalMove = false;
    bool _verticalMove = false;
    bool _autoHide = true;
    bool _showScrollBarH = false;
    bool _showScrollBarV = false;
    bool _mouseOver = false;
    bool _dragging = false;
    rt::Rect _scrollRect;
};
