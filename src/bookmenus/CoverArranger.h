#pragma once

#include "framework/display/UIObject.h"
#include "framework/utils/XmlNode.h"

#include <memory>
#include <string>
#include <vector>

class Cover;

namespace rt {
class Event;
}

// The row of covers of the group on show, side by side on one baseline
// (the row's origin is its left end; covers grow upward), magnifying the
// covers near the pointer while it is enabled.
class CoverArranger : public UIObject {
public:
    static constexpr double COVER_SPACING = 10;
    static constexpr double INFLUENCE_RADIUS = 500;
    static constexpr double _TREND = 0.1;

    CoverArranger();
    ~CoverArranger() override;

    // Every cover of the shelf, in shelf order; none is shown yet.
    void addCover(const std::shared_ptr<Cover>& cover);
    // Shows the covers of those bookref elements in their order; one whose
    // isbnref names no cover is left out.
    void showCovers(const std::vector<XmlNode>& books);
    std::shared_ptr<Cover> getCoverByISBN(const std::string& isbn) const;
    void clear();
    int coversCount() const { return static_cast<int>(_shown.size()); }
    const std::vector<std::shared_ptr<Cover>>& covers() const { return _covers; }
    const std::vector<std::shared_ptr<Cover>>& shownCovers() const { return _shown; }

    bool enabled() const { return _enabled; }
    void setEnabled(bool value);
    void updateOpenStatus();
    // One magnification step of the whole row, the pointer at x in the row.
    void arrangeByPosition(double pointerX);
    double coverScale() const { return _coverScale; }

    // The width at rest: the shown covers' rest widths and the gaps.
    double width() const override;
    // The pointer lies within the row's box, above its baseline.
    bool pointerOver() const;

protected:
    void _clearListeners() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override {}

private:
    void handlerEnterFrame(rt::Event& event);
    void layOut(double fromX);

    std::vector<std::shared_ptr<Cover>> _covers;
    std::vector<std::shared_ptr<Cover>> _shown;
    std::vector<XmlNode> _books;
    double _minWidth = 0;
    double _coverScale = 0;
    double _trendScale = 1;
    bool _enabled = false;
};
