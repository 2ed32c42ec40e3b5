/*
 * Each frame while enabled, one shared intensity moves a step up or down, goes to every shown
 * cover, and the covers are laid out again so that the row swells around the pointer. addCover
 * fills a pool that outlives the groups, and showCovers picks one group from it and sums the rest
 * widths. Both width() and the shift of a swollen row depend on that sum, so it must be taken
 * while the covers are at rest.
 */
#include "bookmenus/CoverArranger.h"

#include "app/ground.h"
#include "bookmenus/Cover.h"
#include "content/Book.h"
#include "framework/content/IBookMetadata.h"
#include "runtime/display/Stage.h"

#include <algorithm>

CoverArranger::CoverArranger() {
    // Taken once: the per-frame change is written for the logical rate.
    const double rate = ground::inited() ? ground::frameRate() : ground::LOGICAL_FRAME_RATE;
    // At twice the logical rate the factor is 0.5, so the row takes as long to swell as at the
    // logical rate.
    _trendScale = rate > 0 ? ground::LOGICAL_FRAME_RATE / rate : 1;
}

CoverArranger::~CoverArranger() = default;

void CoverArranger::_clearListeners() {
    UIObject::_clearListeners();
    removeEventListener(rt::DisplayEvents::ENTER_FRAME, this, &CoverArranger::handlerEnterFrame);
    // setEnabled ignores a value equal to the flag, so a flag left true without its listener would
    // block a later enable.
    _enabled = false;
}

void CoverArranger::_destoryUI() {
    UIObject::_destoryUI();
    removeChildren();
    _shown.clear();
    _covers.clear();
    _books.clear();
}

void CoverArranger::addCover(const std::shared_ptr<Cover>& cover) {
    if (cover) _covers.push_back(cover);
}

void CoverArranger::showCovers(const std::vector<XmlNode>& books) {
    clear();
    _books = books;
    for (const XmlNode& bookref : _books) {
        auto cover = getCoverByISBN(bookref.attribute("isbnref"));
        if (!cover) continue;
        // At rest, whatever an earlier group left it at.
        cover->arrange(0, 0, INFLUENCE_RADIUS);
        addChild(cover);
        _shown.push_back(cover);
        // Read after the arrange call above: a cover still magnified would inflate the rest width.
        _minWidth += cover->width();
    }
    invalidate();
}

std::shared_ptr<Cover> CoverArranger::getCoverByISBN(const std::string& isbn) const {
    for (const auto& cover : _covers) {
        const auto& book = cover->shelfBook();
        auto metadata = book ? book->metadata() : nullptr;
        if (metadata && metadata->ISBN() == isbn) return cover;
    }
    return nullptr;
}

void CoverArranger::clear() {
    for (const auto& cover : _shown) removeChild(cover);
    _shown.clear();
    _coverScale = 0;
    _minWidth = 0;
}

double CoverArranger::width() const {
    const auto count = static_cast<double>(_shown.size());
    // Three covers resting at 200 each give 600 + 10 * 2 = 620.
    return count > 1 ? _minWidth + COVER_SPACING * (count - 1) : _minWidth;
}

void CoverArranger::setEnabled(bool value) {
    if (finalized() || value == _enabled) return;
    _enabled = value;
    if (value)
        addEventListener(rt::DisplayEvents::ENTER_FRAME, this, &CoverArranger::handlerEnterFrame);
    else
        removeEventListener(rt::DisplayEvents::ENTER_FRAME, this, &CoverArranger::handlerEnterFrame);
}

void CoverArranger::updateOpenStatus() {
    for (const auto& cover : _covers) cover->updateOpenStatus();
}

void CoverArranger::handlerEnterFrame(rt::Event&) {
    if (!finalized()) arrangeByPosition(mouseX());
}

bool CoverArranger::pointerOver() const {
    if (!stage() || _shown.empty()) return false;
    const rt::Stage* s = stage();
    // The box and the pointer are both taken in stage coordinates; the last test uses the row's
    // own y, negative above the baseline, so what hangs below the covers does not count.
    const rt::Rect box = getBounds(s);
    const double px = s->mouseX();
    const double py = s->mouseY();
    const bool inside = px >= box.x && px <= box.x + box.width && py >= box.y && py <= box.y + box.height;
    return inside && mouseY() < 0;
}

void CoverArranger::arrangeByPosition(double pointerX) {
    const double before = _coverScale;
    const double step = _TREND * _trendScale;
    _coverScale = std::clamp(_coverScale + (pointerOver() ? step : -step), 0.0, 1.0);
    // Ten steps of a tenth make a whole, whatever the rounding says.
    constexpr double EPSILON = 1e-9;
    if (_coverScale > 1 - EPSILON) _coverScale = 1;
    if (_coverScale < EPSILON) _coverScale = 0;
    // At rest and staying there: every cover already has its rest size.
    if (before == 0 && _coverScale == 0) return;
    double total = 0;
    for (const auto& cover : _shown) {
        cover->arrange(pointerX, _coverScale, INFLUENCE_RADIUS);
        total += cover->width();
    }
    if (!_shown.empty()) total += COVER_SPACING * static_cast<double>(_shown.size() - 1);
    const double rest = width();
    // The growth is split by where the pointer is: with rest 620, total 720 and the pointer at 310
    // the row starts at -50, growing 50 to each side; with the pointer at 0 it grows only to the
    // right.
    layOut(rest > 0 ? (rest - total) / rest * pointerX : 0);
}

void CoverArranger::_arrange() { layOut(0); }

void CoverArranger::layOut(double fromX) {
    double x = fromX;
    for (const auto& cover : _shown) {
        cover->setPosition(x, 0);
        x += cover->width() + COVER_SPACING;
    }
}
