#pragma once

#include "framework/display/UIObject.h"
#include "framework/utils/XmlDocument.h"
#include "runtime/core/Geometry.h"
#include "runtime/text/TextFormat.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Book;
class BookGroups;
class Cover;
class CoverArranger;
class MoveTransition;

namespace rt {
class DisplayObject;
class Event;
class Loader;
class Sprite;
} // namespace rt

// The bookshelf screen: the covers of the selected group in a row over a
// radial background, a logo at the upper left, scroll arrows at both sides
// and the group tabs below the row. The row scrolls by the arrows and by
// drags anywhere on the stage while it is wider than the space between the
// arrows. A tap on the cover of a book that is not open announces
// BookMenuEvent "bookOpen" with the book and the cover.
class _StandardMenu : public UIObject {
public:
    static constexpr double ARROW_WIDTH = 30;
    static constexpr double GROUP_HEIGHT = 22;
    static constexpr double GROUP_MARGIN = 20;
    static constexpr double ARROW_MARGIN = 10;
    static constexpr double LOGO_MARGIN = 20;
    static constexpr double BASELINE_SHARE = 0.7;
    static constexpr double GROUPS_BELOW_BASELINE = 80;
    static constexpr double CLIP_ABOVE_BASELINE = 660;
    static constexpr double CLIP_BELOW_BASELINE = 200;
    static constexpr double DRAG_ACCELERATION = 0.25;
    static constexpr const char* LOGO_NAME = "logo";
    static constexpr const char* ARROW_LEFT = "anime_Menu_ArrowLeft";
    static constexpr const char* ARROW_RIGHT = "anime_Menu_ArrowRight";

    // A fill of the tabs: colour and alpha.
    struct GroupFill {
        std::int32_t color = 0;
        double alpha = 0;
    };
    // Read by every tab; taken from the theme's "common.bookshelf.group" by
    // each new screen.
    static rt::TextFormat groupCaptionFormat;
    static GroupFill groupNormal;
    static GroupFill groupOver;
    static GroupFill groupSelected;

    _StandardMenu();
    ~_StandardMenu() override;

    void setSize(double width, double height) override;
    // Makes a cover per book of the registry's bookshelf, the tabs of its
    // definition, and shows the first group.
    void init();
    // The same from books and a definition in hand.
    void build(const std::vector<std::shared_ptr<Book>>& books, const XmlDocument& definition);

    double brandingHeight() const { return _brandingHeight; }
    // Stores the height and lays the screen out at once.
    void setBrandingHeight(double value);
    bool enabled() const;
    void setEnabled(bool value);

    // What the flow and tests read.
    const std::shared_ptr<CoverArranger>& arranger() const { return _arranger; }
    const std::shared_ptr<BookGroups>& groups() const { return _groups; }
    const std::shared_ptr<rt::DisplayObject>& arrowLeft() const { return _animeArrowLeft; }
    const std::shared_ptr<rt::DisplayObject>& arrowRight() const { return _animeArrowRight; }
    const std::shared_ptr<rt::Loader>& logo() const { return _logo; }
    const std::optional<rt::Rect>& scrollRect() const { return _scrollRect; }
    double speed() const { return _speed; }
    double baseline() const;
    const std::shared_ptr<MoveTransition>& moveTransition() const { return _moveTransition; }

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override;

private:
    void handlerCoverClick(rt::Event& event);
    void handlerGroupClick(rt::Event& event);
    void handlerArrowOver(rt::Event& event);
    void handlerArrowMove(rt::Event& event);
    void handlerArrowOut(rt::Event& event);
    void handlerArrowFrame(rt::Event& event);
    void handlerStageDown(rt::Event& event);
    void handlerStageUp(rt::Event& event);
    void listenForDrags(bool on);
    void stopArrowScroll();
    void updateSpeed(const rt::DisplayObject& arrow);
    void updateScrollRect();
    void showSelectedGroup();

    std::shared_ptr<rt::Loader> _logo;
    std::shared_ptr<rt::Sprite> _coverMask;
    std::shared_ptr<rt::DisplayObject> _animeArrowLeft;
    std::shared_ptr<rt::DisplayObject> _animeArrowRight;
    std::shared_ptr<CoverArranger> _arranger;
    std::optional<rt::Rect> _scrollRect;
    std::shared_ptr<MoveTransition> _moveTransition;
    double _speed = 0;
    // The arrow the pointer is over, while it is.
    rt::DisplayObject* _scrollingArrow = nullptr;
    std::shared_ptr<BookGroups> _groups;
    double _brandingHeight = 0;
    std::vector<std::shared_ptr<Cover>> _covers;
    bool _listensForDrags = false;
    bool _dragging = false;
};
