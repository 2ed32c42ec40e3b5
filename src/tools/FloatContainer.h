#pragma once

#include "framework/theme/XMLFill.h"
#include "tools/ExtensionsContainer.h"

#include <memory>

namespace rt { class Sprite; }

// The holder of a slot dragged off a container and released on the stage:
// 70 px high, each closed slot 70 px wide, an open menu slot at its open
// width. Under the pointer or while moved it shows a handle strip above
// itself; a press on its border moves it within the stage. It keeps on
// the stage when the stage is resized, and releases itself (leaving the
// stage) once its last slot is dragged out.
class FloatContainer : public ExtensionsContainer {
public:
    static constexpr double DEFAULT_SLOT_WIDTH = 70;
    static constexpr double DEFAULT_SLOT_HEIGHT = 70;
    // Read by nothing.
    static constexpr double BORDER = 3;
    // The handle strip above the container.
    static constexpr double HANDLE_HEIGHT = 15;

    explicit FloatContainer(std::shared_ptr<ExtensionSlot> slot);
    ~FloatContainer() override;

    // An open or opening menu slot's target width, 70 for every other slot.
    double getTotalWidth() const;
    // Then sized to the total width by 70.
    void addSlotAt(const std::shared_ptr<ExtensionSlot>& slot, int index) override;
    std::shared_ptr<ExtensionSlot> removeExtensionAt(int index, bool render = true) override;

    bool showHandle() const { return _showHandle; }
    bool dragging() const { return _dragging; }

    // Every floating container alive, in the order they were made.
    static std::vector<std::shared_ptr<FloatContainer>> floatingContainers();
    // Shows or hides every floating container (they go with the toolbar).
    static void setAllVisible(bool visible);
    // Releases every floating container and takes it off the stage.
    static void releaseAll();

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _afterConfig() override;
    void _destoryUI() override;
    void _afterPositioning() override;
    // The background's fill, read again when the theme changes.
    void _updateGraphics() override;

    void handlerSlotExpand(const std::shared_ptr<MenuSlot>& slot) override;
    void handlerSlotClose(const std::shared_ptr<MenuSlot>& slot) override;
    void _afterSlotLeft() override;

private:
    void handlerRollOver(rt::Event& event);
    void handlerRollOut(rt::Event& event);
    void handlerBorderPress(rt::Event& event);
    void handlerMoveRelease(rt::Event& event);
    void handlerStageResize(rt::Event& event);
    void _readFill();
    void _drawBackground();
    void _keepOnStage();
    // Sets the size and takes it as the area.
    void _resize(double width);

    std::shared_ptr<ExtensionSlot> _firstSlot;
    bool _dragging = false;
    std::shared_ptr<rt::Sprite> _border;
    std::shared_ptr<rt::Sprite> _mask;
    bool _showHandle = false;
    XMLFill _fill;
    double _ellipse = 0;
};
