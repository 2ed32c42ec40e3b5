/*
 * Drives a ThemeManager whose style requests stay pending until the test answers them, so the
 * order of arrival is in the test's hands. Loading a theme puts a request into the fake source;
 * answering it hands the document to the manager, which makes that theme current and announces it.
 * The fixture writes down the announcements together with the theme count, and a log capture
 * collects the reports of failed lookups. The tests cover start-up, replies out of order, error
 * documents, finalize and graphics looked up by name.
 */
#include "../framework/theme/ThemeTestSupport.h"
#include "FakeStyleSource.h"

#include "framework/theme/ThemeEvent.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Sprite.h"
#include "runtime/graphics/GraphicsLibrary.h"
#include "theme/ThemeLoader.h"
#include "theme/ThemeManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using theme_test::LogCapture;
using theme_test::parse;

namespace {

// The colour is given as decimal text, so "2" comes back from currentBackground() as "2", and two
// themes can be told apart by this one value.
XmlDocument styleWithBackground(const char* color) {
    return parse(std::string("<style><head/><body><background><style id=\"bg\" type=\"fill\"><color color=\"") +
                 color + "\" alpha=\"1\"/></style></background></body></style>");
}

// The manager is built from the source, the log and the graphics library, so those members have to
// stay declared above it: members are initialised in the order of declaration.
struct Themes {
    LogCapture capture;
    rt::GraphicsLibrary graphics;
    std::shared_ptr<FakeStyleSource> source = std::make_shared<FakeStyleSource>();
    std::shared_ptr<ThemeManager> manager = std::make_shared<ThemeManager>(source, capture.log, graphics);
    // What the manager announced, with the count it gave at that moment.
    std::vector<std::string> heard;

    Themes() {
        for (const char* type : {ThemeManager::INIT, ThemeManager::CHANGE, ThemeEvent::RESOURCE_LOAD_COMPLETE})
            manager->addEventListener(type, rt::ListenerId{this, type}, [this](rt::Event& e) {
                // The count is read while the event is being handled. An entry "init 1" therefore
                // shows that the theme was already counted when its event went out, not merely
                // some time later.
                heard.push_back(e.type() + " " + std::to_string(manager->themesCount()));
            });
    }
    std::string currentBackground() const {
        return std::to_string(manager->getStyle("background").getFillByID("bg").color());
    }
};

} // namespace

TEST(ThemeManagerTest, DefinitionLoadsTheDefaultTheme) {
    Themes t;
    // Taking the definition asks for one style document, that of the default theme, whatever else
    // the file lists.
    t.manager->takeDefinition(parse(theme_test::readSourceFile("site/private/config/themes.xml")));
    ASSERT_EQ(t.source->requests.size(), 1u);
    EXPECT_EQ(t.source->requests[0].styleName, "calmblue");
    // Ready only once the style document is in, counted in the same step.
    EXPECT_EQ(t.manager->themesCount(), 0u);
    // There is no current theme while the request is pending, so callers have to expect null until
    // "init" has been heard.
    EXPECT_EQ(t.manager->currentTheme(), nullptr);
    t.source->answer(0, theme_test::sampleStyle());
    EXPECT_EQ(t.heard, std::vector<std::string>{"init 1"});
    EXPECT_EQ(t.manager->currentTheme()->styleName(), "calmblue");
    EXPECT_TRUE(t.manager->getStyle("background").found());

    // Without "default" the style request carries an empty id.
    Themes bare;
    bare.manager->takeDefinition(parse("<themes><theme id=\"a\" dir=\"a/\"/></themes>"));
    ASSERT_EQ(bare.source->requests.size(), 1u);
    EXPECT_EQ(bare.source->requests[0].styleName, "");
}

// The arrival order decides, not the request order. Theme "b" is asked for second but answered
// first, so it gives "init 1" and becomes current; "a" arrives later, gives "change 2" and takes
// over.
TEST(ThemeManagerTest, FirstArrivalIsInitLaterOnesChange) {
    Themes t;
    t.manager->loadTheme("a");
    t.manager->loadTheme("b");
    t.source->answer(1, styleWithBackground("2"));
    EXPECT_EQ(t.manager->currentTheme()->styleName(), "b");
    EXPECT_EQ(t.currentBackground(), "2");
    t.source->answer(0, styleWithBackground("1"));
    EXPECT_EQ(t.manager->currentTheme()->styleName(), "a");
    EXPECT_EQ(t.currentBackground(), "1");
    EXPECT_EQ(t.heard, (std::vector<std::string>{"init 1", "change 2"}));

    // The event is sent on the loader but heard on the manager, which passes it on. The count
    // stays at 2 because nothing new was loaded.
    t.manager->currentTheme()->dispatchEvent(ThemeEvent(ThemeEvent::RESOURCE_LOAD_COMPLETE));
    EXPECT_EQ(t.heard.back(), "resourceLoadComplete 2");
}

// The manager accepts a document without head or body as a style, so the theme is announced and
// counted like a good one. The failure shows up later, at the lookup.
TEST(ThemeManagerTest, ErrorDocumentAsStyleMakesTheThemeReadyButEveryStyleMisses) {
    Themes t;
    t.manager->loadTheme("calmblue");
    t.source->answer(0, parse("<result><success>0</success><error code=\"10009\"/></result>"));
    EXPECT_EQ(t.heard, std::vector<std::string>{"init 1"});
    Style background = t.manager->getStyle("background");
    EXPECT_FALSE(background.found());
    EXPECT_EQ(background.getFillByID("bg").alpha(), 0.0);
    // One record covers the whole sequence: getStyle reports the miss, and asking the missing
    // style for a fill adds nothing.
    EXPECT_EQ(t.capture.records().size(), 1u);
}

// Before a theme is ready both lookups miss, but there is a single record: getStyle reports its
// miss, while getStyleClass returns a null node silently.
TEST(ThemeManagerTest, LookupsBeforeReadyAndLateRepliesAfterFinalize) {
    Themes t;
    EXPECT_FALSE(t.manager->getStyle("background").found());
    EXPECT_TRUE(t.manager->getStyleClass("button").isNull());
    EXPECT_EQ(t.capture.records(), std::vector<std::string>{
        "Style[background] not found. | location: theme::ThemeLoader/getStyle | reference code: 10037"});

    t.manager->loadTheme("calmblue");
    // Finalize comes while the request is still pending. The reply that follows must neither
    // announce a theme nor raise the count.
    t.manager->finalize();
    t.source->answer(0, theme_test::sampleStyle());
    EXPECT_TRUE(t.heard.empty());
    EXPECT_EQ(t.manager->themesCount(), 0u);

    // A reply for a manager that is gone reaches nothing.
    auto source = std::make_shared<FakeStyleSource>();
    {
        rt::GraphicsLibrary graphics;
        // The manager dies at the end of this block, but the source still keeps the callback of
        // its request. Answering it afterwards must not reach the destroyed manager or library.
        auto manager = std::make_shared<ThemeManager>(source, t.capture.log, graphics);
        manager->loadTheme("calmblue");
    }
    source->answer(0, theme_test::sampleStyle());
}

// Two themes are loaded so that both the current one and a replaced one can be tried after
// finalize.
TEST(ThemeManagerTest, FinalizeSilencesLoadedThemes) {
    Themes t;
    t.manager->loadTheme("a");
    t.source->answer(0, styleWithBackground("1"));
    std::shared_ptr<ThemeLoader> earlier = t.manager->currentTheme();
    t.manager->loadTheme("b");
    t.source->answer(1, styleWithBackground("2"));
    // Until finalize, a theme no longer current still passes its announcement on.
    earlier->dispatchEvent(ThemeEvent(ThemeEvent::RESOURCE_LOAD_COMPLETE));
    const std::vector<std::string> before{"init 1", "change 2", "resourceLoadComplete 2"};
    ASSERT_EQ(t.heard, before);

    // currentTheme() still returns the loader after finalize, which lets the loop below send an
    // event on it. The list must stay at the three entries heard before.
    t.manager->finalize();
    // Neither the current theme nor an earlier one reaches the manager.
    for (const auto& theme : {t.manager->currentTheme(), earlier})
        theme->dispatchEvent(ThemeEvent(ThemeEvent::RESOURCE_LOAD_COMPLETE));
    EXPECT_EQ(t.heard, before);
}

// The registered names show how the lookups build theirs: "over" and "Home" become
// "button_over_Home", and the icon "audio" becomes "rs_normal_audio". A custom icon's name is used
// unchanged.
TEST(ThemeManagerTest, GraphicsByNameFromTheClosedLibrary) {
    Themes t;
    auto bitmap = [] { return std::make_shared<rt::BitmapData>(2, 2); };
    auto symbol = [] { return std::make_shared<rt::Sprite>(); };
    t.graphics.registerBitmap("button_over_Home", bitmap);
    t.graphics.registerBitmap("housebar_bg", bitmap);
    t.graphics.registerSymbol("anime_Menu_ArrowLeft", symbol);
    t.graphics.registerBitmap("rs_normal_audio", bitmap);
    t.graphics.registerSymbol("RS_ICON_audio_L", symbol);
    t.manager->loadTheme("calmblue");
    t.source->answer(0, theme_test::sampleStyle());

    enum Kind { Bitmap, Symbol };
    // The kind matters in rows that are found, and the record in rows that are not.
    struct Row {
        std::function<std::shared_ptr<rt::DisplayObject>(const ThemeManager&)> lookup;
        const char* label;
        bool found;
        Kind kind;
        const char* record; // when not found
    };
    const std::vector<Row> rows = {
        {[](auto& m) { return m.getButtonBitmap("over", "Home"); }, "button over Home", true, Bitmap, ""},
        {[](auto& m) { return m.getButtonBitmap("down", "Home"); }, "button down Home", false, Bitmap,
         "Graphic[button_down_Home] not found. | location: theme::ThemeLoader/getBitmapByID | reference code: 10038"},
        {[](auto& m) { return m.getBitmapByID("housebar_bg"); }, "bitmap", true, Bitmap, ""},
        // A name of the other kind cannot be made as this one.
        {[](auto& m) { return m.getBitmapByID("anime_Menu_ArrowLeft"); }, "symbol as bitmap", false, Bitmap,
         "Graphic[anime_Menu_ArrowLeft] not found. | location: theme::ThemeLoader/getBitmapByID | reference code: 10038"},
        {[](auto& m) { return m.getSymbolByID("anime_Menu_ArrowLeft"); }, "symbol", true, Symbol, ""},
        {[](auto& m) { return m.getSymbolByID("housebar_bg"); }, "bitmap as symbol", false, Symbol,
         "Graphic[housebar_bg] not found. | location: theme::ThemeLoader/getSymbolByID | reference code: 10038"},
        // Resource icons: prefixed, or the name itself when custom; bitmaps come wrapped.
        {[](auto& m) { return m.getResourceIconlByID("audio"); }, "icon", true, Bitmap, ""},
        {[](auto& m) { return m.getResourceIconlByID("RS_ICON_audio_L", true); }, "custom icon", true, Symbol, ""},
        {[](auto& m) { return m.getResourceIconlByID("video"); }, "missing icon", false, Bitmap,
         "Resource icon[rs_normal_video] not found. | location: theme::ThemeLoader/getResourceIconlByID"
         " | reference code: 10050"},
        {[](auto& m) { return m.getResourceIconlByID("audio", true); }, "custom without prefix", false, Bitmap,
         "Resource icon[audio] not found. | location: theme::ThemeLoader/getResourceIconlByID"
         " | reference code: 10050"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        LogCapture capture;
        // A new manager and log for each row keep the records of one lookup apart from those of
        // the others. The source is shared, so its request list grows and the row's own request is
        // the last one.
        auto manager = std::make_shared<ThemeManager>(t.source, capture.log, t.graphics);
        manager->loadTheme("calmblue");
        t.source->requests.back().loaded(theme_test::sampleStyle());
        auto first = r.lookup(*manager);
        if (r.found) {
            ASSERT_NE(first, nullptr);
            // rt::Bitmap is the display class and the bare Bitmap is the local enumerator. The
            // cast has to succeed for bitmap rows and fail for symbol rows, where a Sprite comes
            // back.
            EXPECT_EQ(dynamic_cast<rt::Bitmap*>(first.get()) != nullptr, r.kind == Bitmap);
            // A new instance at every call.
            EXPECT_NE(r.lookup(*manager), first);
            EXPECT_TRUE(capture.records().empty());
        } else {
            EXPECT_EQ(first, nullptr);
            EXPECT_EQ(capture.records(), std::vector<std::string>{r.record});
        }
    }
}
