#pragma once

// Shared by the benchmarks that draw controls on a stage with the sample
// theme: the services the controls read (logger, messages, language texts,
// the theme from the build's site folder), the global dispatcher and the
// interface layer on the given stage; all given back in reverse order.

#include "SiteStyles.h"

#include "app/ServiceRegistry.h"
#include "app/_LanguageManager.h"
#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "app/globalEventDispatcher.h"
#include "app/ground.h"
#include "framework/theme/StyleLog.h"
#include "runtime/display/Stage.h"
#include "runtime/graphics/GraphicsLibrary.h"
#include "theme/ThemeManager.h"

#include <memory>

namespace bench {

struct ThemedServices {
    explicit ThemedServices(const std::shared_ptr<rt::Stage>& stage) {
        auto styles = std::make_shared<SiteStyles>();
        ::logger = std::make_shared<_Logger>();
        ::messageManager = std::make_shared<_MessageManager>(::logger);
        ::languageManager = std::make_shared<_LanguageManager>();
        ::themeManager = std::make_shared<ThemeManager>(styles, std::make_shared<StyleLog>(::logger, ::messageManager),
                                                        rt::GraphicsLibrary::instance());
        ::themeManager->loadTheme("calmblue");
        if (styles->pending) styles->pending();
        globalEventDispatcher::init(stage);
        ground::init(stage);
    }
    ~ThemedServices() {
        ground::finalize();
        globalEventDispatcher::init(nullptr);
        ::themeManager.reset();
        ::languageManager.reset();
        ::messageManager.reset();
        ::logger.reset();
    }
    ThemedServices(const ThemedServices&) = delete;
    ThemedServices& operator=(const ThemedServices&) = delete;
};

} // namespace bench
