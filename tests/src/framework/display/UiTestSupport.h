#pragma once

// Shared by the tests of the controls: a stage driven by hand, the session's
// log, message texts, language manager and theme manager in the registry
// with the sample theme current, and a graphics library of the test's own.

#include "../../LogRecords.h"
#include "../../theme/FakeStyleSource.h"
#include "../theme/ThemeTestSupport.h"

#include "app/ServiceRegistry.h"
#include "app/_LanguageManager.h"
#include "app/globalEventDispatcher.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Stage.h"
#include "runtime/graphics/GraphicsLibrary.h"
#include "runtime/testing/TestDriver.h"
#include "theme/ThemeManager.h"

#include <QPainter>

#include <memory>
#include <string>
#include <vector>

namespace ui_test {

struct UiSession {
    rt::TestDriver driver{800, 600};
    theme_test::LogCapture capture;
    rt::GraphicsLibrary graphics;
    std::shared_ptr<FakeStyleSource> source = std::make_shared<FakeStyleSource>();

    UiSession() {
        ::logger = capture.logger;
        ::messageManager = capture.messages;
        ::languageManager = std::make_shared<_LanguageManager>();
        ::themeManager = std::make_shared<ThemeManager>(source, capture.log, graphics);
        ::themeManager->loadTheme("calmblue");
        source->answer(0, theme_test::sampleStyle());
        globalEventDispatcher::init(driver.stagePtr());
        driver.runFrame();
        seen = capture.logger->lines().size();
    }
    ~UiSession() {
        globalEventDispatcher::init(nullptr);
        ::themeManager.reset();
        ::languageManager.reset();
        ::messageManager.reset();
        ::logger.reset();
    }
    UiSession(const UiSession&) = delete;
    UiSession& operator=(const UiSession&) = delete;

    rt::Stage& stage() const { return driver.stage(); }

    // A solid bitmap graphic of that size and colour under the name.
    void registerGraphic(const std::string& name, int width, int height, rt::Argb color = 0xFF808080) {
        graphics.registerBitmap(name, [=] { return std::make_shared<rt::BitmapData>(width, height, true, color); });
    }
    // The three button graphics of an id, in three colours.
    void registerButtonGraphics(const std::string& id, int width, int height) {
        registerGraphic("button_normal_" + id, width, height, 0xFF0000FF);
        registerGraphic("button_over_" + id, width, height, 0xFF00FF00);
        registerGraphic("button_down_" + id, width, height, 0xFFFF0000);
    }

    // The lines logged since the session was made or last asked, without
    // their time stamps.
    std::vector<std::string> newRecords() {
        const auto& lines = capture.logger->lines();
        auto out = log_records::records(lines, seen);
        seen = lines.size();
        return out;
    }

    size_t seen = 0;
};

// A round icon on a transparent ground, as the toolbar's graphics are.
inline std::shared_ptr<rt::BitmapData> icon(rt::Argb color) {
    auto data = std::make_shared<rt::BitmapData>(32, 32, true, 0);
    {
        QPainter p(&data->mutableImage());
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor::fromRgba(color));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(4, 4, 24, 24));
    }
    data->changed();
    return data;
}

} // namespace ui_test
