#pragma once

#include "framework/display/UIObject.h"
#include "framework/utils/XmlNode.h"

#include <memory>
#include <vector>

class BookGroup;
class GraphicButton;

namespace rt {
class Event;
class Sprite;
} // namespace rt

// The bookshelf's strip of group tabs: a slide button at each end and the
// tabs between them in a clipped window. Holding a slide button slides the
// tabs in constant steps per frame (not scaled by the frame rate). A click
// on a tab selects it and announces MenuEvent "groupClick".
class BookGroups : public UIObject {
public:
    static constexpr double SPAN = 1;
    static constexpr const char* LEFT_BUTTON = "MenuGroupLeft";
    static constexpr const char* RIGHT_BUTTON = "MenuGroupRight";

    BookGroups();
    ~BookGroups() override;

    // One tab per element, the first selected; an empty list makes none.
    void open(const std::vector<XmlNode>& groups);
    void clearGroups();
    const std::shared_ptr<BookGroup>& selectedGroup() const { return _selectedGroup; }
    const std::vector<std::shared_ptr<BookGroup>>& groups() const { return _groups; }

    // What tests read.
    const std::shared_ptr<GraphicButton>& leftButton() const { return _btnLeft; }
    const std::shared_ptr<GraphicButton>& rightButton() const { return _btnRight; }
    const std::shared_ptr<rt::Sprite>& container() const { return _container; }
    double groupsWidth() const { return _groupsWidth; }
    // The slide range of the container's x: from the end to the start.
    double endPosition() const { return _endX; }
    double startPosition() const { return _startX; }
    double speed() const { return _speed; }
    bool sliding() const { return _slide != 0; }

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override;

private:
    void handlerLeftDown(rt::Event& event);
    void handlerRightDown(rt::Event& event);
    void handlerButtonUp(rt::Event& event);
    void handlerFrame(rt::Event& event);
    void handlerTabClick(rt::Event& event);
    void startSlide(int direction);
    void stopSlide();
    double overflow() const { return _startX - _endX; }

    std::shared_ptr<GraphicButton> _btnLeft;
    std::shared_ptr<GraphicButton> _btnRight;
    std::shared_ptr<rt::Sprite> _container;
    std::shared_ptr<rt::Sprite> _mask;
    std::vector<std::shared_ptr<BookGroup>> _groups;
    double _groupsWidth = 0;
    double _startX = 0;
    double _endX = 0;
    std::shared_ptr<BookGroup> _selectedGroup;
    double _speed = 0;
    // +1 toward the start, -1 toward the end, 0 at rest.
    int _slide = 0;
    bool _restart = true;
};
