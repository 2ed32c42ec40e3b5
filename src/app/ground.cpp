/*
 * Holds three sprites on the stage in one static record and repaints the bottom one with the
 * theme's background. init builds the layers and hooks the painter to resize and render events,
 * setThemeManager then supplies the theme source, and finalize undoes it all. The stage readings
 * and child methods go through require() first, so they throw outside that span, whereas inited()
 * and finalize() may be called at any time.
 */
#include "app/ground.h"

#include "framework/core/ProgrammingError.h"
#include "framework/theme/IThemeManager.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"

#include <optional>

namespace {

struct Layers {
    std::weak_ptr<rt::Stage> stage;
    std::shared_ptr<rt::Sprite> interfaceLayer;
    std::shared_ptr<rt::Sprite> systemLayer;
    std::shared_ptr<rt::Sprite> dialogLayer;
    std::weak_ptr<const IThemeManager> themes;
    // What the background was last painted for; a pass where neither the
    // stage size nor the theme changed leaves it as it is.
    struct Painted {
        int width = 0;
        int height = 0;
        std::weak_ptr<const IThemeManager> themes;
        unsigned themesCount = 0;
    };
    std::optional<Painted> painted;
};

// The same manager, even after it is gone (the control block outlives it).
bool sameManager(const std::weak_ptr<const IThemeManager>& a, const std::weak_ptr<const IThemeManager>& b) {
    // Compares control blocks rather than addresses, so a new manager placed where a released one
    // stood still counts as different. Two empty pointers count as the same.
    return !a.owner_before(b) && !b.owner_before(a);
}

Layers& layers() {
    static Layers instance;
    return instance;
}

// Relies on layers() building its record on first call, so the address is valid during static
// start-up. finalize assigns into that record instead of replacing it, so the key stays the same
// for adding and removing.
const rt::ListenerId kPainter{&layers(), "ground.paintBackground"};

std::shared_ptr<rt::Sprite> makeLayer(const char* name) {
    auto layer = std::make_shared<rt::Sprite>();
    layer->setName(name);
    layer->setMouseEnabled(false);
    return layer;
}

const Layers& require() {
    const Layers& l = layers();
    if (!l.interfaceLayer || l.stage.expired()) throw ProgrammingError("ground used before init or after finalize");
    return l;
}

// The returned pointer keeps the stage alive while the caller reads from it.
std::shared_ptr<rt::Stage> requireStage() { return require().stage.lock(); }

// Nothing is drawn until a theme is in; from then on the whole stage, again
// only when the stage size or the theme changes. Every arriving theme
// becomes current and adds one to the count, so the count tells a new theme.
void paintBackground(rt::Event&) {
    Layers& l = layers();
    auto stage = l.stage.lock();
    auto themes = l.themes.lock();
    if (!stage || !l.interfaceLayer || !themes || themes->themesCount() == 0) return;
    const Layers::Painted now{stage->stageWidth(), stage->stageHeight(), l.themes, themes->themesCount()};
    // After a paint at 800 by 600 with count 1, a second theme makes the count 2 and repaints at
    // the same size. Another session's manager may also stand at count 1, which is why the manager
    // is compared too.
    if (l.painted && l.painted->width == now.width && l.painted->height == now.height &&
        l.painted->themesCount == now.themesCount && sameManager(l.painted->themes, now.themes))
        return;
    l.painted = now;
    rt::Graphics& g = l.interfaceLayer->graphics();
    // Removes the former rectangle, which would otherwise stay under the new one and show through
    // a translucent fill or past the edge of a smaller stage.
    g.clear();
    themes->getStyle("background").getFillByID("bg").beginFill(g);
    g.drawRect(0, 0, now.width, now.height);
    g.endFill();
}

void detach(const std::shared_ptr<rt::Sprite>& layer) {
    // A layer that was never made or has no parent is left alone.
    if (layer && layer->parent()) layer->parent()->removeChild(layer);
}

} // namespace

void ground::init(const std::shared_ptr<rt::Stage>& stage) {
    if (!stage) throw ProgrammingError("ground needs a stage");
    // Runs after the null check, so an init refused for a null stage leaves the current layers in
    // place.
    finalize();
    Layers& l = layers();
    l.stage = stage;
    l.interfaceLayer = makeLayer(INTERFACE_LAYER);
    l.systemLayer = makeLayer(SYSTEM_LAYER);
    l.dialogLayer = makeLayer(DIALOG_LAYER);
    // Beneath the application's own root, which is already there.
    stage->addChildAt(l.interfaceLayer, 0);
    stage->addChild(l.systemLayer);
    stage->addChild(l.dialogLayer);
    stage->addEventListener(rt::DisplayEvents::RESIZE, kPainter, paintBackground);
    // Lets a theme that arrives without a resize be painted on a later render pass.
    stage->addEventListener(rt::DisplayEvents::RENDER, kPainter, paintBackground);
}

void ground::setThemeManager(std::weak_ptr<const IThemeManager> themes) {
    require();
    layers().themes = std::move(themes);
}

void ground::finalize() {
    Layers& l = layers();
    if (auto stage = l.stage.lock()) {
        stage->removeEventListener(rt::DisplayEvents::RESIZE, kPainter);
        stage->removeEventListener(rt::DisplayEvents::RENDER, kPainter);
    }
    detach(l.interfaceLayer);
    detach(l.systemLayer);
    detach(l.dialogLayer);
    // Also drops the paint record, so the fresh layer of the next init is painted even when size
    // and theme are unchanged.
    l = Layers{};
}

bool ground::inited() { return layers().interfaceLayer && !layers().stage.expired(); }

std::shared_ptr<rt::Stage> ground::stage() { return requireStage(); }
int ground::stageWidth() { return requireStage()->stageWidth(); }
int ground::stageHeight() { return requireStage()->stageHeight(); }
double ground::frameRate() { return requireStage()->frameRate(); }
double ground::mouseX() { return requireStage()->mouseX(); }
double ground::mouseY() { return requireStage()->mouseY(); }

rt::DisplayObjectPtr ground::addChild(rt::DisplayObjectPtr child) {
    return require().interfaceLayer->addChild(std::move(child));
}

rt::DisplayObjectPtr ground::addChildAt(rt::DisplayObjectPtr child, int index) {
    return require().interfaceLayer->addChildAt(std::move(child), index);
}

rt::DisplayObjectPtr ground::removeChild(const rt::DisplayObjectPtr& child) {
    return require().interfaceLayer->removeChild(child);
}

rt::DisplayObjectPtr ground::removeChildAt(int index) { return require().interfaceLayer->removeChildAt(index); }

rt::DisplayObjectPtr ground::getChildAt(int index) { return require().interfaceLayer->getChildAt(index); }

bool ground::contains(const rt::DisplayObjectPtr& child) {
    const Layers& l = require();
    // A null child gives false, but require() has already thrown if there are no layers.
    return child && l.interfaceLayer->contains(child.get());
}

rt::DisplayObjectPtr ground::addSystemChild(rt::DisplayObjectPtr child) {
    return require().systemLayer->addChild(std::move(child));
}

rt::DisplayObjectPtr ground::addDialogChild(rt::DisplayObjectPtr child) {
    return require().dialogLayer->addChild(std::move(child));
}

rt::DisplayObjectPtr ground::removeDialogChild(const rt::DisplayObjectPtr& child) {
    return require().dialogLayer->removeChild(child);
}

bool ground::containsDialog(const rt::DisplayObjectPtr& child) {
    const Layers& l = require();
    return child && l.dialogLayer->contains(child.get());
}
