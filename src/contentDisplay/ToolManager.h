#pragma once

#include "contentDisplay/LayerTool.h"

#include <memory>
#include <string>
#include <vector>

class ContentContainer;
class IContentWindow;
class ITourPlayer;
class MultitouchTool;

// The layer of a window's size at the window's centre that carries the
// window's content container between its tools: the zoom tool "zoom" below
// it, every added tool above it (or below all with atBottom). It switches
// its tools on and off with the window and answers the zoom queries.
class ToolManager : public LayerTool {
public:
    ToolManager(std::shared_ptr<ContentContainer> content, std::weak_ptr<IContentWindow> window);

    const std::shared_ptr<MultitouchTool>& zoomTool() const { return _zoomTool; }
    // None: no tour is built.
    std::shared_ptr<ITourPlayer> tourPlayer() const { return nullptr; }
    double minZoom() const;

    // On: its children take input and every auto-enabled tool is switched on
    // (reset); off: they take none and every tool is switched off (doNone).
    bool enabled() const override;
    void setEnabled(bool on) override;
    void setContentAlignOffset(double offset) override;
    void doNone();
    void reset();
    // Names the tool and adds it above the others (or at the bottom), sized
    // to the manager and given the current alignment offset.
    void addTool(const std::shared_ptr<IWindowTool>& tool, const std::string& name, bool atBottom = false);
    // The first child of that name that is a window tool.
    std::shared_ptr<IWindowTool> getTool(const std::string& name) const;
    // Switch the first LayerTool child of that name; warning 10042 for none.
    void selectTool(const std::string& name);
    void deselectTool(const std::string& name);
    // Every tool, then the manager itself.
    void setSize(double width, double height) override;
    // The zoom tool's limits: the fit zoom up to 1.
    void calcBounds();

    const std::vector<std::shared_ptr<IWindowTool>>& tools() const { return _tools; }

protected:
    void _configUI() override;
    void _destoryUI() override;
    void _draw() override {}

private:
    std::shared_ptr<LayerTool> layerTool(const std::string& name, const char* functionName) const;

    std::weak_ptr<IContentWindow> _window;
    std::shared_ptr<MultitouchTool> _zoomTool;
    std::vector<std::shared_ptr<IWindowTool>> _tools;
};
