#pragma once

#include "framework/display/UIObject.h"
#include "framework/forms/FormDirection.h"
#include "framework/forms/IBubbleForm.h"

#include <memory>
#include <optional>
#include <string>

namespace rt {
class MouseEvent;
class Sprite;
} // namespace rt

// A small popup shaped as a speech bubble: a rounded rectangle with an arrow
// whose tip, the bubble's origin, points at a spot. A top-level bubble stands
// on the dialog layer (through formsManager), a child bubble inside its
// parent bubble. With auto-hide on it closes on a press anywhere outside
// itself and outside its source. Its logical size is the rectangle's,
// without the arrow. Subclasses put their content into the body.
class BubbleForm : public UIObject, public virtual IBubbleForm {
public:
    // Inset of the body inside the outline.
    static constexpr double BORDER_WIDTH = 2;
    // Margin subclasses keep between the body's edge and their content.
    static constexpr double INNER_BORDER_WIDTH = 3;

    // The source and the parent bubble are held weakly: they own the bubble.
    explicit BubbleForm(std::shared_ptr<rt::InteractiveObject> source = nullptr,
                        std::shared_ptr<IBubbleForm> parentBubble = nullptr);
    ~BubbleForm() override;

    // With its arrow tip on the point: in the parent bubble's coordinates,
    // or the stage's for a top-level bubble. Showing it again redraws and
    // raises it.
    void show(rt::Point point) override;
    void hide() override;
    // Moves the tip there without drawing or raising the bubble.
    void locate(rt::Point point);

    // True while the bubble is shown (has a parent); its display visibility
    // never changes.
    bool visible() const override;

    void setAutoHide(bool value);
    // Unset centres the arrow.
    void setArrowX(double value) { _arrowX = value; }
    int direction() const { return _direction; }
    void setDirection(int value) { _direction = value; }
    std::shared_ptr<rt::InteractiveObject> source() const override { return _source.lock(); }
    void setSource(std::shared_ptr<rt::InteractiveObject> source) { _source = source; }
    const rt::Rect& bodyArea() const override { return _bodyArea; }

    void showBubble(const std::shared_ptr<IBubbleForm>& bubble, double x, double y) override;
    void hideBubble(const std::shared_ptr<IBubbleForm>& bubble) override;

    std::shared_ptr<rt::DisplayObject> addBodyChild(std::shared_ptr<rt::DisplayObject> child) override;
    std::shared_ptr<rt::DisplayObject> removeBodyChild(const std::shared_ptr<rt::DisplayObject>& child) override;
    std::shared_ptr<rt::DisplayObject> removeBodyChildAt(int index) override;
    std::shared_ptr<rt::DisplayObject> getBodyChildAt(int index) const override;
    std::shared_ptr<rt::DisplayObject> getBodyChildByName(const std::string& name) const;
    int bodyNumChildren() const;

    // Draws first, then arranges: drawing computes the body area that
    // arranging uses.
    void render() override;

protected:
    void _configUI() override;
    void _destoryUI() override;
    void _clearListeners() override;
    void _afterConfig() override;
    // The body area is final by then.
    void _arrange() override;
    void _draw() override;
    void _drawBubble();
    void _drawMask();

    rt::Rect _bodyArea{BORDER_WIDTH, BORDER_WIDTH, 0, 0};
    std::shared_ptr<rt::Sprite> _container;
    rt::Point _point;
    std::optional<double> _arrowX;
    int _direction = FormDirection::UP;
    bool _autoHide = true;

private:
    void handlerStagePress(rt::MouseEvent& event);
    void _listenPresses(bool on);
    std::shared_ptr<IBubbleForm> _selfBubble();

    std::weak_ptr<rt::InteractiveObject> _source;
    std::weak_ptr<IBubbleForm> _parentBubble;
    bool _hasParentBubble = false;
    std::shared_ptr<rt::Sprite> _mask;
};
