/*
 * Turns reported errors into a log line followed by a prompt or an exception, and writes coloured
 * lines to the console panel. Both `throwError` overloads reduce their input to a text and a raise
 * callback for `report`, which chooses by the host's readiness. The print methods all end in
 * `write`. Host, console and panel are held weakly and locked at each use, so console lines are
 * dropped once the panel is gone. `createDialog` makes the panel the console and ties it to the
 * keyboard.
 */
#include "app/_Debug.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "app/globalEventDispatcher.h"
#include "app/ground.h"
#include "display/DebugDialog.h"
#include "framework/logging/Level.h"
#include "framework/logging/PublishType.h"
#include "framework/logging/ReportedError.h"
#include "framework/net/SessionMask.h"
#include "framework/platform/ILocal.h"
#include "runtime/input/KeyboardEvent.h"

#include <algorithm>
#include <iostream>

namespace {

constexpr const char* EXIT_SUFFIX = "\nProgram exit now.";
constexpr const char* DIALOG_NAME = "debugDialog";
const char* const KEY_LISTENER = "debugConsoleKey";
// What the panel's setSize is asked for; the panel comes out 10 smaller each
// way: 210 narrower than the stage and 290 high, 100 below the stage's top.
constexpr double DIALOG_SIDE_SPACE = 200;
constexpr double DIALOG_HEIGHT = 300;
constexpr double DIALOG_TOP = 100;

// Both cases count, so Shift or Caps Lock makes no difference.
bool isMKey(const rt::KeyboardEvent& key) { return key.charCode == U'm' || key.charCode == U'M'; }

bool isConsoleKey(const rt::KeyboardEvent& key) { return key.ctrlKey && isMKey(key); }

std::string joined(const std::vector<LogValue>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ",";
        out += values[i].toString();
    }
    return out;
}

} // namespace

_Debug::_Debug(std::shared_ptr<_Logger> logger) : logger_(std::move(logger)) {}

// The listeners are registered under an id holding this object's address, so they must go before
// the object does.
_Debug::~_Debug() { removeKeyListener(); }

void _Debug::createDialog() {
    // A parameter that is no valid publish type leaves the mode as it was.
    if (local)
        if (auto mode = local->getParam(1)) setMode(*mode);
    // Listeners of an earlier call go first, so a repeated call does not leave the previous pair
    // registered.
    removeKeyListener();
    auto dialog = std::make_shared<DebugDialog>();
    ground::addSystemChild(dialog);
    dialog->setSize(ground::stageWidth() - DIALOG_SIDE_SPACE, DIALOG_HEIGHT);
    // Centres by the panel's real width: on a stage 1000 wide the panel is 790 and starts at 105.
    // On a stage narrower than the panel the left edge stays at 0.
    dialog->setPosition(std::max((ground::stageWidth() - dialog->panelWidth()) / 2, 0.0), DIALOG_TOP);
    dialog->setVisible(false);
    dialog->setName(DIALOG_NAME);
    _dialog = dialog;
    // Only weak references are kept here; the local `dialog` ends with this call, and the layer it
    // was added to keeps the panel alive.
    console_ = dialog;
    // Held by the panel: once the stage layers have let it go, the key
    // toggles nothing and the relay forgets the listener.
    std::weak_ptr<DebugDialog> weak = dialog;
    // The toggle comes with the key-up of M. People (and xdotool) often let
    // go of Ctrl first, so Ctrl counts when it was held as M went down.
    auto ctrlAtPress = std::make_shared<bool>(false);
    // Records Ctrl at the press of M. Other keys leave the flag alone, so letting go of Ctrl
    // before M does not clear it.
    globalEventDispatcher::addWeakEventListener(rt::KeyboardEvent::KEY_DOWN, rt::ListenerId{this, KEY_LISTENER}, weak,
                                                [ctrlAtPress](rt::Event& e) {
                                                    auto* key = e.as<rt::KeyboardEvent>();
                                                    if (key && isMKey(*key)) *ctrlAtPress = key->ctrlKey;
                                                });
    globalEventDispatcher::addWeakEventListener(rt::KeyboardEvent::KEY_UP, rt::ListenerId{this, KEY_LISTENER}, weak,
                                                [weak, ctrlAtPress](rt::Event& e) {
                                                    auto* key = e.as<rt::KeyboardEvent>();
                                                    if (!key || !isMKey(*key)) return;
                                                    // Either moment is enough. Ctrl down, M down, Ctrl
                                                    // up, M up toggles by the flag; M down, Ctrl down, M
                                                    // up toggles by the key-up itself. The flag is then
                                                    // cleared, so it serves one release only.
                                                    const bool toggle = isConsoleKey(*key) || *ctrlAtPress;
                                                    *ctrlAtPress = false;
                                                    auto panel = weak.lock();
                                                    if (toggle && panel) panel->setVisible(!panel->visible());
                                                });
    listensForKeys_ = true;
}

void _Debug::removeKeyListener() {
    // Lets `createDialog` call this before anything was registered, and the destructor after a
    // removal.
    if (!listensForKeys_) return;
    listensForKeys_ = false;
    globalEventDispatcher::removeEventListener(rt::KeyboardEvent::KEY_DOWN, rt::ListenerId{this, KEY_LISTENER});
    globalEventDispatcher::removeEventListener(rt::KeyboardEvent::KEY_UP, rt::ListenerId{this, KEY_LISTENER});
}

// Logging comes first so that the text is kept even when `raise` throws. Without a ready host the
// exception goes to the caller, fatal or not, and the process is not ended here. With one, a
// report that is not fatal returns normally after the prompt.
void _Debug::report(const std::string& text, bool fatal, const std::function<void()>& raise) {
    if (logger_) logger_->log(text);
    auto host = host_.lock();
    if (!host || !host->arePlatformReady()) {
        raise();
        return;
    }
    host->prompt(text);
    if (fatal) {
        // The prompt cannot outlive the process; the full text stays readable.
        std::cerr << text << std::endl;
        host->exitProgram(1);
    }
}

// The exit suffix goes to the log and the prompt but not into the exception: a fatal "Disk full"
// is logged as "Disk full\nProgram exit now." and raised as "Disk full". A value that is neither
// text nor record is replaced by a fixed SEVERE record, which does not show the value.
void _Debug::throwError(const LogValue& error, bool fatal) {
    if (error.isNull()) return;
    const std::string suffix = fatal ? EXIT_SUFFIX : "";
    if (const std::string* text = error.text()) {
        std::string raised = *text;
        report(*text + suffix, fatal, [&] { throw ReportedError(raised); });
    } else if (const Message* message = error.message()) {
        std::string full = message->toFullString();
        report(full + suffix, fatal, [&] { throw ReportedError(full); });
    } else {
        std::string full =
            Message("Message not a vaild type.", Level::SEVERE, CodeLocation("_Debug", "throwError")).toFullString();
        report(full, fatal, [&] { throw ReportedError(full); });
    }
}

// Rethrows the exception once just to read its text; one not derived from std::exception has none
// to offer and becomes "unknown error". If `report` has to raise, the original object is rethrown,
// so its type survives for the caller's handlers.
void _Debug::throwError(std::exception_ptr error, bool fatal) {
    if (!error) return;
    std::string text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "unknown error";
    }
    report(text + (fatal ? EXIT_SUFFIX : ""), fatal, [&] { std::rethrow_exception(error); });
}

// The one way to the console, so masking here covers each print method. Lines echoed by the logger
// arrive masked and pass through it again.
void _Debug::write(std::uint32_t color, const std::string& line) {
    if (auto console = console_.lock()) console->printHighlightText(color, maskSessionIDsInText(line));
}

void _Debug::print(const std::vector<LogValue>& values) {
    if (!values.empty()) write(0, joined(values));
}

void _Debug::printh(std::uint32_t color, const std::vector<LogValue>& values) {
    if (!values.empty()) write(color, joined(values));
}

void _Debug::printd(std::uint32_t color, const std::vector<LogValue>& values) {
    if (_mode == "debug") printh(color, values);
}

// Unlike `printd`, this does not go through `printh`, so in debug mode an empty list still writes
// an empty line.
void _Debug::printh2(std::uint32_t color, const std::vector<LogValue>& values) {
    if (_mode == "debug") write(color, joined(values));
}

void _Debug::setMode(const std::string& mode) {
    if (PublishType::isValidType(mode)) _mode = mode;
}

// The line is passed as a list of one value, so even an empty line is written. Nothing is logged
// on this path; otherwise the logger's echo would log itself again without end.
void _Debug::printLine(std::uint32_t color, const std::string& line) { printh(color, {line}); }
