#pragma once

#include "framework/theme/XMLFill.h"
#include "tools/ExtensionSlot.h"

#include <memory>

class IExtensionMenu;

// The slot of an extension with a "menu" control: it widens to show the
// menu beside the icon while the extension runs and narrows again when it
// closes. Opening (by a click, by "run" from the extension or by "expand"
// from the menu) sets the open width as the target, shows the menu, moves
// the icon to the left edge frame by frame and announces "expand" and
// "run"; the extension runs once the container's easing has brought the
// slot to its open width and the icon has settled. Closing stops the
// extension at once. Every opening excludes the other running or opening
// slots of the same type, wherever they are.
class MenuSlot : public ExtensionSlot {
public:
    MenuSlot(std::shared_ptr<IExtension> ext, double acceleration);
    ~MenuSlot() override;

    // The width when open: the icon, 6 px and the expanded width (the
    // menu's width + 71 in all).
    double maxWidth() const;
    double expandedWidth() const { return _expandedWidth; }
    double acceleration() const { return _acceleration; }
    const std::shared_ptr<IExtensionMenu>& menu() const { return _menu; }
    // Open or on its way there.
    bool opened() const;

    // Also the target width, and where the icon goes, while closed or
    // closing; an open slot keeps its open width as its target.
    void setNormalWidth(double width) override;
    // The normal width while closed or closing, else maxWidth; renders at once.
    void updateSize() override;
    // Starts opening, unless already opening or open.
    void expand();
    // Starts closing, unless already closing or closed.
    void close();
    // close(), then "close".
    void stop() override;
    void updatePosition() override;
    bool engaged() const override;

    // The menu hides what it shows outside itself while the slot is dragged.
    void startDrag(bool lockCenter = false, std::optional<rt::Rect> bounds = std::nullopt) override;
    void stopDrag() override;

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _afterConfig() override;
    void _arrange() override;
    void _draw() override;
    // The open background's fill, read again when the theme changes.
    void _updateGraphics() override;

    void handlerIconClick(rt::Event& event) override;
    void handlerExtensionRun(rt::Event& event) override;
    void handlerExtensionClose(rt::Event& event) override;

    double _expandedWidth = 0;
    double _iconLeft = 0;
    std::shared_ptr<IExtensionMenu> _menu;
    rt::Rect _bgArea;
    double _acceleration;
    XMLFill _bgFill;
    double _bgEllipse = 0;

private:
    void handlerMenuExpand(rt::Event& event);
    // Opens and announces it: "expand", then "run".
    void _open();
    void _startIconMove();
    void _stepIcon(rt::Event& event);
    double _closedIconX(double width) const;

    bool _dragged = false;
};
