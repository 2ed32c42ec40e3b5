#pragma once

#include "tools/ExtensionsContainer.h"

// The toolbar's extension container, where the reading screen puts the
// built-in extensions. Its close-all reaches every container alive (the
// floating ones hold slots of the toolbar too), and its finalize ends a
// drag under way and releases every floating container besides its own
// slots.
class PresentExtensions : public ExtensionsContainer {
public:
    PresentExtensions();
    ~PresentExtensions() override;

    // Nothing for the size it has; otherwise takes it as the area and marks
    // itself for the render pass.
    void setSize(double width, double height) override;
    void closeAllExtensions() override;

protected:
    void _destoryUI() override;
};
