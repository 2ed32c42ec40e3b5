#pragma once

#include "framework/display/UIObject.h"

#include <climits>
#include <memory>
#include <string>

class INeedle;
class PageDisplay;

namespace rt {
class Bitmap;
class Event;
class MouseEvent;
class Sprite;
} // namespace rt

// The paging wheel: the labels of the previous, the current and the next
// view of the bound page cursor's book, in three displays side by side. A
// tap on a side label turns one view, a drag of the labels turns as many
// views as it passes (rounded, halves toward earlier pages), and a tap on
// the centre label lets the user type a page id. After a turn the labels
// roll into place and are labelled again at the cursor's new view.
//
// Input before a cursor is bound is ignored. The cursor is held weakly and
// heard weakly; finalize lets go of it, ends a drag, a roll and an edit.
class PagingController : public UIObject {
public:
    // Roll factor per frame, the same at any frame rate.
    static constexpr double ACCELERATION = 0.3;
    // A press and release closer than this is a tap.
    static constexpr double CLICK_TOLERANCE = 8;
    static constexpr double SPAN = 5;
    // A press on the centre label moved further than this is a drag.
    static constexpr double EDIT_TOLERANCE = 3;
    // How far above and below its strip the wheel takes presses.
    static constexpr double TOUCH_MARGIN = 20;
    // A roll step below this ends the roll.
    static constexpr double ROLL_END = 0.04;
    static constexpr int NO_INDEX = INT_MIN;

    PagingController();
    ~PagingController() override;

    // Binds the wheel to a cursor and labels it at once; none unbinds.
    void setNeedle(const std::shared_ptr<INeedle>& needle);
    std::shared_ptr<INeedle> needle() const { return _needle.lock(); }

    // The view index labelled in the centre.
    int currentIndex() const { return _currentIndex; }
    // Where the labels roll to: -1 after a turn forward by a tap, 1 back.
    int targetPos() const { return _targetPos; }
    bool rolling() const { return _rolling; }
    bool dragging() const { return _press == Press::Dragging; }

    const std::shared_ptr<PageDisplay>& pagePrev() const { return _pagePrev; }
    const std::shared_ptr<PageDisplay>& pageCurrent() const { return _pageCurrent; }
    const std::shared_ptr<PageDisplay>& pageNext() const { return _pageNext; }

    void finalize() override;

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _afterConfig() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override;
    void _updateGraphics() override;

private:
    enum class Press { None, Pending, Dragging };

    void handlerPress(rt::MouseEvent& event);
    void handlerPointerMove(rt::MouseEvent& event);
    void handlerRelease(rt::MouseEvent& event);
    void handlerAfterMove(rt::Event& event);
    void handlerChangeBlockSize(rt::Event& event);
    void handlerEditComplete(rt::Event& event);
    void handlerRoll(rt::Event& event);

    // Labels the displays at index, kept within the book's views, when it
    // is not the one labelled already or when forced. Gives the last index.
    long long _sequence(long long index, bool forced = false);
    std::string _label(const INeedle& needle, long long index) const;
    void _drag(const rt::MouseEvent& event);
    void _setPositions(double position);
    void _startRoll();
    void _stopRoll();
    void _stopPointerWatch();
    void _listenNeedle(const std::shared_ptr<INeedle>& needle);
    void _forgetNeedle();
    void _applyTextFormats();
    rt::Point _local(const rt::MouseEvent& event) const;
    bool _inTouchArea(const PageDisplay& display, rt::Point p) const;

    std::weak_ptr<INeedle> _needle;
    double _startX = 0;
    double _startY = 0;
    int _currentIndex = NO_INDEX;
    int _targetPos = 0;
    std::shared_ptr<PageDisplay> _pagePrev;
    std::shared_ptr<PageDisplay> _pageCurrent;
    std::shared_ptr<PageDisplay> _pageNext;
    std::shared_ptr<rt::Bitmap> _bgL;
    std::shared_ptr<rt::Bitmap> _bgC;
    std::shared_ptr<rt::Bitmap> _bgR;
    std::shared_ptr<rt::Sprite> _mouseDetector;
    // The pointer's moves and release are heard while a press is under way.
    Press _press = Press::None;
    bool _rolling = false;
};
