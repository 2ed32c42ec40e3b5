#pragma once

#include "framework/display/UIObject.h"

namespace rt { class Event; }

// The pull-down's open button: a box of "common.pulldown.open"'s fill "bg"
// ("highlight" while the pointer is over it) with a downward triangle of
// its fill "arrow".
class PullDownButtonOpen : public UIObject {
public:
    PullDownButtonOpen();

protected:
    void _configListeners() override;
    void _clearListeners() override;
    void _draw() override;

private:
    void handlerPointer(rt::Event& event);
    void _drawLook(const char* fillId);
};
