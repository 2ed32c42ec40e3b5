// The extension contracts: the order in which an extension and its control
// are built, the version rule of separately built extensions, and the
// compiled-in graphics lookups of the menus and icons.
#include "../display/UiTestSupport.h"

#include "app/CompiledGraphics.h"
#include "extensions/drawingTool/DrawingMenu.h"
#include "framework/core/create.h"
#include "framework/display/ButtonAlignment.h"
#include "framework/display/ButtonType.h"
#include "framework/display/GraphicButton.h"
#include "framework/display/MenuButton.h"
#include "framework/extensions/ExtensionControl.h"
#include "framework/extensions/ExtensionControlType.h"
#include "framework/extensions/ExtensionMenu.h"
#include "framework/extensions/ExtensionType.h"
#include "framework/extensions/IExtensionDefinition.h"
#include "framework/extensions/UExtension.h"
#include "runtime/display/BitmapData.h"
#include "runtime/graphics/GraphicsLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ui_test::UiSession;

// Points at a vector local to the running test, and is null outside the recorded part, where note
// does nothing. It has to be set back to null before that vector goes out of scope.
std::vector<std::string>* journal = nullptr;
void note(const std::string& step) {
    if (journal) journal->push_back(step);
}

// Notes its step after the base has run, so the entry marks a finished menu configuration.
class JournalMenu : public ExtensionMenu {
protected:
    void _configUI() override {
        ExtensionMenu::_configUI();
        note("menu._configUI");
    }
};

// Notes each construction step and leaves the work to the base class. The _configUI entry is
// written before the base runs and those of the two later hooks after it, so the journal shows
// what a hook finds on entry and when the later ones are done.
class JournalControl : public ExtensionControl {
public:
    explicit JournalControl(std::string type) : ExtensionControl(std::move(type)) { note("control()"); }

protected:
    std::shared_ptr<GraphicButton> _createIcon() override {
        note("_createIcon");
        // Keeps the base icon, whose alignment, command and type are checked below.
        return ExtensionControl::_createIcon();
    }
    // Overridden by every control; only a "menu" control calls it.
    std::shared_ptr<IExtensionMenu> _createMenu() override {
        note("_createMenu");
        return create<JournalMenu>();
    }
    void _configUI() override {
        // The parts exist before the control's own construction.
        note(std::string("control._configUI icon=") + (_icon ? "yes" : "no") + " menu=" + (_menu ? "yes" : "no"));
        ExtensionControl::_configUI();
    }
    void _configListeners() override {
        ExtensionControl::_configListeners();
        note("control._configListeners");
    }
    void _afterConfig() override {
        ExtensionControl::_afterConfig();
        note("control._afterConfig");
    }
};

// Mirrors the control's journal one level up. The control type is kept in a field of this class
// that _createControl reads, so the control can be made only once this constructor has finished,
// which the expected order confirms.
class JournalExtension : public UExtension {
public:
    JournalExtension(std::string dir, std::string controlType) : UExtension(std::move(dir)), _type(std::move(controlType)) {
        note("extension()");
    }
    // Opens the base class's directory to the test, which checks that it arrives unchanged.
    const std::string& dir() const { return _dir; }

protected:
    std::shared_ptr<IExtensionControl> _createControl() override {
        note("_createControl");
        return create<JournalControl>(_type);
    }
    void _configUI() override {
        // Asks for the control on entry, before the base runs, to show that it was made earlier
        // and not by this hook.
        note(std::string("extension._configUI control=") + (control() ? "yes" : "no"));
        UExtension::_configUI();
    }
    void _configListeners() override {
        UExtension::_configListeners();
        note("extension._configListeners");
    }
    void _afterConfig() override {
        UExtension::_afterConfig();
        note("extension._afterConfig");
    }

private:
    std::string _type;
};

// One flat string per run, so a mismatch prints as two lines that can be compared by eye.
std::string joined(const std::vector<std::string>& steps) {
    std::string out;
    for (const auto& step : steps) out += (out.empty() ? "" : ", ") + step;
    return out;
}

TEST(ExtensionContractsTest, TheControlAndItsPartsAreBuiltBeforeTheExtensionsOwnHooks) {
    UiSession session;
    CompiledGraphics::registerAll();
    // The steps shared by the three control types. Both constructors appear before the creation
    // hooks of their own object, because a virtual call made inside a base constructor would not
    // reach the overrides here.
    const std::string common = "extension(), _createControl, control(), _createIcon, ";
    const std::string rest = "control._configListeners, control._afterConfig, extension._configUI control=yes, "
                             "extension._configListeners, extension._afterConfig";
    // A button and a toggle skip _createMenu although the class overrides it. A menu control makes
    // its menu after its icon and has it configured before its own _configUI. Its icon is a
    // toggle, like that of a toggle control.
    const struct {
        const char* type;
        std::string steps;
        bool menu;
        const char* iconType;
    } cases[] = {
        {ExtensionControlType::BUTTON, common + "control._configUI icon=yes menu=no, " + rest, false, ButtonType::COMMON},
        {ExtensionControlType::TOGGLE, common + "control._configUI icon=yes menu=no, " + rest, false, ButtonType::TOGGLE},
        {ExtensionControlType::MENU,
         common + "_createMenu, menu._configUI, control._configUI icon=yes menu=yes, " + rest, true, ButtonType::TOGGLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<std::string> steps;
        journal = &steps;
        auto ext = create<JournalExtension>("ext/", c.type);
        // Recording ends before the checks, so nothing they trigger can add to the steps.
        journal = nullptr;
        EXPECT_EQ(joined(steps), c.steps);
        // Fatal on failure, since the following lines dereference the control.
        ASSERT_TRUE(ext->control());
        EXPECT_EQ(ext->control()->type(), c.type);
        EXPECT_EQ(ext->control()->menu() != nullptr, c.menu);
        EXPECT_EQ(ext->dir(), "ext/");
        // The base icon: leftTop, no command, common only for a button.
        const auto icon = ext->control()->icon();
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->align(), ButtonAlignment::LEFT_TOP);
        EXPECT_EQ(icon->command(), "");
        EXPECT_EQ(icon->type(), c.iconType);
        // The base icon's graphics are not compiled in (only the extensions'
        // own are): three records, a button of no size.
        EXPECT_EQ(icon->width(), 0);
        // Reading the records moves the session's marker on, so each type is compared with its own
        // three. The location names the class of the control object, JournalControl, not the base
        // that does the lookup.
        EXPECT_EQ(session.newRecords(),
                  (std::vector<std::string>{
                      "Graphic[icon_normal] not found. | location: JournalControl/getBitmapByID | reference code: 10038",
                      "Graphic[icon_over] not found. | location: JournalControl/getBitmapByID | reference code: 10038",
                      "Graphic[icon_down] not found. | location: JournalControl/getBitmapByID | reference code: 10038"}));
    }
}

TEST(ExtensionContractsTest, TheBaseExtensionIsCompatibleAndRunsWithoutTellingAnyone) {
    UiSession session;
    auto ext = create<UExtension>("");
    EXPECT_EQ(ext->type(), ExtensionType::COMPATIBLE);
    EXPECT_EQ(ext->control()->type(), ExtensionControlType::BUTTON);
    EXPECT_EQ(ext->control()->menu(), nullptr);
    // Counts both event types together; its address also serves as the owner in the listener ids.
    int heard = 0;
    for (const char* type : {"run", "close"})
        ext->addEventListener(type, rt::ListenerId{&heard, type}, [&](rt::Event&) { ++heard; });
    // Each call is made twice, so a repeated run or close is shown to leave the state as it is.
    const struct {
        void (UExtension::*call)();
        bool running;
    } steps[] = {{&UExtension::run, true}, {&UExtension::run, true}, {&UExtension::close, false},
                 {&UExtension::close, false}};
    for (const auto& step : steps) {
        ((*ext).*step.call)();
        EXPECT_EQ(ext->running(), step.running);
    }
    // The four calls changed the running state without dispatching "run" or "close" from the
    // extension itself.
    EXPECT_EQ(heard, 0);

    // Released with its control, once however often it is asked.
    auto control = ext->control();
    ext->finalize();
    ext->finalize();
    // The cast to the concrete class is there to reach finalized().
    EXPECT_TRUE(std::dynamic_pointer_cast<ExtensionControl>(control)->finalized());
    EXPECT_TRUE(control->icon()->finalized());
}

// Supplies the two overrides the interface needs. The version rule under test is inherited and
// compares against the "0.1" given here; getInstance is not called, so null is enough.
struct Definition : IExtensionDefinition {
    std::shared_ptr<IExtension> getInstance(const std::string&) override { return nullptr; }
    std::string version() const override { return "0.1"; }
};

TEST(ExtensionContractsTest, AVersionUpToTheDefinitionsOwnIsSupported) {
    const Definition definition;
    // Versions compare as numbers, not part by part: "0.10" and "1e-1" equal 0.1 and pass, while
    // "0.1000001" is just above and fails. Surrounding spaces are accepted, but a trailing letter
    // as in "0.1a" makes the text no number, and that is unsupported. "-Infinity" is below any
    // finite version and passes.
    const struct {
        const char* ver;
        bool supported;
    } cases[] = {{"0.1", true},  {"0.10", true}, {"0", true},      {"-3", true},  {"0.099", true},
                 {"", true},     {" 0.1 ", true}, {"1e-1", true},  {"0.2", false}, {"0.1000001", false},
                 {"1", false},   {"0x1", false},  {"abc", false},  {"0.1a", false}, {"Infinity", false},
                 {"-Infinity", true}};
    for (const auto& c : cases) EXPECT_EQ(definition.isSupportsVersion(c.ver), c.supported) << '"' << c.ver << '"';
}

TEST(ExtensionContractsTest, MenuButtonsAreCentredAndAMissingGraphicIsLoggedByTheMenusClass) {
    UiSession session;
    // The menu looks its graphics up in this library, not in the session's own graphics member, so
    // the bitmaps have to be registered here.
    auto& library = rt::GraphicsLibrary::instance();
    // Names follow button_, the state, then the id. The "over" graphic is left out on purpose, to
    // see how a button copes with a gap.
    library.registerBitmap("button_normal_Test_Pen",
                           [] { return std::make_shared<rt::BitmapData>(30, 26, true, 0xFF0000FF); });
    library.registerBitmap("button_down_Test_Pen",
                           [] { return std::make_shared<rt::BitmapData>(30, 26, true, 0xFFFF0000); });
    auto menu = create<DrawingMenu>();
    EXPECT_EQ(menu->style().node(), UIObject::themeStyle("extension.menu").node());
    // Making the menu logs nothing, so the records read below come from its buttons.
    EXPECT_TRUE(session.newRecords().empty());

    // Both alignments give a centred button: the argument has no effect on the result.
    const struct {
        const char* align;
    } cases[] = {{ButtonAlignment::CENTER}, {ButtonAlignment::LEFT_TOP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        auto button = menu->createMenuButton("Test_Pen", "drawingPen", ButtonType::COMMON, c.align);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->align(), ButtonAlignment::CENTER);
        EXPECT_EQ(button->command(), "drawingPen");
        // The size comes from the graphics that exist, 30 by 26, despite the missing state.
        EXPECT_EQ(button->width(), 30);
        EXPECT_EQ(button->height(), 26);
        // The state without a graphic shows nothing and does not fail.
        button->setStatus("over");
        button->setStatus("down");
        // One record per button for the one missing state, though two states were set; "down" has
        // its graphic and adds none. The location carries the menu's namespace as well as its
        // class.
        EXPECT_EQ(session.newRecords(),
                  std::vector<std::string>{"Graphic[button_over_Test_Pen] not found. | location: "
                                           "extensions.drawingTool::DrawingMenu/getBitmapByID | reference code: 10038"});
    }
    // None of the three: a button all the same.
    auto bare = menu->createMenuButton("Test_Nothing");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->width(), 0);
    // One record for each of the normal, over and down graphics, without any setStatus call having
    // asked for them.
    EXPECT_EQ(session.newRecords().size(), 3u);
}

} // namespace
