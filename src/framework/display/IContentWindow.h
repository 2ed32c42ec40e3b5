#pragma once

#include "framework/display/IControl.h"
#include "runtime/core/Geometry.h"

#include <memory>
#include <optional>
#include <string>

class IBook;
class ICover;
class IPaperLayer;
class ITourPlayer;
class IWindowTool;

// A window showing one open book, as the reader, its track, the tools and
// the layers see it. Page coordinates: the origin on the spine at the pages'
// mid-height; in double-page mode the left page covers x from -page width to
// 0 and the right page 0 to page width, in single-page mode the page covers
// 0 to page width; y runs from -page height / 2 to page height / 2.
// Announces ContentWindowEvent "open", "pageLoaded", "beforeChangePage",
// "beforeClose", "changePresetZoom", "changeFocus" and the plain "close".
class IContentWindow : public virtual IControl {
public:
    // None while closed.
    virtual std::shared_ptr<IBook> book() const = 0;
    // The part of the window in view, in page coordinates.
    virtual rt::Rect focus() const = 0;
    // Zooms so that this rectangle of the pages fills the window.
    virtual void setFocus(const rt::Rect& area) = 0;
    // The part of the pages in view in fractions: x over the page width, y
    // over the page height, width over the width of the pages shown, height
    // over the page height. None until the window's first view completed.
    virtual std::optional<rt::Rect> visibleArea() const = 0;
    virtual double zoom() const = 0;
    virtual void setZoom(double zoom) = 0;
    virtual double presetZoom() const = 0;
    virtual void setPresetZoom(double zoom) = 0;
    // The fit zoom: the scale at which the view fits the window.
    virtual double minZoom() const = 0;
    virtual double currentZoom() const = 0;
    virtual std::shared_ptr<ITourPlayer> tourPlayer() const = 0;
    // Whether the window's tools are on; false during a turn.
    virtual bool focused() const = 0;
    // Switches the tools on or off (the frame holding the window decides).
    virtual void setFocused(bool on) = 0;
    // The container of the pages and the paper layers.
    virtual std::shared_ptr<rt::DisplayObject> container() const = 0;
    // 1 single page, 2 double page.
    virtual int blockSize() const = 0;
    virtual void setBlockSize(int size) = 0;
    // Synchronous; ends with "close".
    virtual void close() = 0;
    // Ends with "open" at once and with "pageLoaded" once the first view is in.
    virtual void openBook(std::shared_ptr<IBook> book, std::shared_ptr<ICover> cover = nullptr, int initPageIndex = 1,
                          int blockSize = 2) = 0;
    virtual void addTool(std::shared_ptr<IWindowTool> tool, const std::string& name, bool atBottom = false) = 0;
    virtual std::shared_ptr<IWindowTool> getTool(const std::string& name) const = 0;
    virtual void addPaperLayer(std::shared_ptr<IPaperLayer> layer, const std::string& name) = 0;
    virtual std::shared_ptr<IPaperLayer> getPaperLayer(const std::string& name) const = 0;
    virtual void resetTools() = 0;
    virtual void selectTool(const std::string& name) = 0;
    virtual void deselectTool(const std::string& name) = 0;
};
