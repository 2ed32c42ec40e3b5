#pragma once

#include "runtime/display/Sprite.h"

#include <memory>

class IBook;

// The resource index panel over the windows track. Until the resources
// arrive it holds its place on the interface layer and shows nothing: the
// reader places, loads and hides it already.
class ResourcesView : public rt::Sprite {
public:
    void load(const std::shared_ptr<IBook>&) {}
    void render() {}
    void hide() {}
    void toggle() {}
};
