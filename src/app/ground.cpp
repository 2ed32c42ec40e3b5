#include "app/ground.h"

#include "framework/core/ProgrammingError.h"
#include "framework/theme/IThemeManager.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"

namespace {

struct Layers {
    std::weak_ptr<rt::Stage> stage;
    std::shared_ptr<rt::Sprite> interfaceLayer;
    std::shared_ptr<rt::Sprite> systemLayer;
    std::shared_ptr<rt::Sprite> dialogLayer;
    std::weak_ptr<const IThemeManager> themes;
};

Layers& layers() {
    static Layers instance;
    return instance;
}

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

std::shared_ptr<rt::Stage> requireStage() { return require().stage.lock(); }

// Nothing is drawn until a theme is in; from then on the whole stage.
void paintBackground(rt::Event&) {
    const Layers& l = layers();
    auto stage = l.stage.lock();
    auto themes = l.themes.lock();
    if (!stage || !l.interfaceLayer || !themes || themes->themesCount() == 0) return;
    rt::Graphics& g = l.interfaceLayer->graphics();
    g.clear();
    themes->getStyle("background").getFillByID("bg").beginFill(g);
    g.drawRect(0, 0, stage->stageWidth(), stage->stageHeight());
    g.endFill();
}

void detach(const std::shared_ptr<rt::Sprite>& layer) {
    if (layer && layer->parent()) layer->parent()->removeChild(layer);
}

} // namespace

void ground::init(const std::shared_ptr<rt::Stage>& stage) {
    if (!stage) throw ProgrammingError("ground needs a stage");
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
