#pragma once

#include "runtime/core/Geometry.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/input/Modifiers.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {

class DisplayObject;
class InteractiveObject;
class KeyReceiver;
class Stage;
class TextInput;
struct InputMethodText;

// The stage's input: finds the target under the pointer or a finger and
// dispatches pointer, touch and key events to it. Owned by the stage
// (Stage::input()); the host window and the test driver feed it.
//
// The mouse's primary button drives the first finger: with raw touch mode on
// a press gives touchBegin then the pointer press, a release the pointer
// release then touchEnd. Moves without the button are pointer moves only.
class InputDispatcher {
public:
    explicit InputDispatcher(Stage& stage);
    ~InputDispatcher();
    InputDispatcher(const InputDispatcher&) = delete;
    InputDispatcher& operator=(const InputDispatcher&) = delete;

    // Raw touch mode, one switch for the whole application. On: fingers give
    // touch events and the first finger the pointer sequence too. Off: only
    // the first finger counts, and it gives pointer events only.
    static void setTouchMode(bool raw);
    static bool touchMode();
    // For a machine without a touch screen: while raw touch mode is on, a
    // press with Ctrl held adds a second finger mirrored about the stage's
    // centre, which follows the pointer's moves mirrored and lifts just
    // before the pointer's finger, so a Ctrl+drag pinches.
    static void setMirrorFinger(bool on);
    static bool mirrorFinger();

    // --- Mouse (stage coordinates) ---
    void pointerMove(Point p, Modifiers m = {});
    void pointerDown(Point p, Modifiers m = {});
    void pointerUp(Point p, Modifiers m = {});
    // The pointer left the window: nothing is under it any more.
    void pointerLeave();
    // delta: lines to scroll, positive away from the user.
    void wheel(Point p, int delta, Modifiers m = {});
    bool pointerButtonDown() const { return pressActive_; }

    // --- Touch (stage coordinates; ids as the device gives them) ---
    void touchBegin(int id, Point p, Modifiers m = {});
    void touchMove(int id, Point p, Modifiers m = {});
    void touchEnd(int id, Point p, Modifiers m = {});
    int fingersDown() const { return static_cast<int>(fingers_.size()); }

    // --- Keys: to the focused object (or the stage), bubbling to the stage,
    // then to the key receiver ---
    // keyCode: the codes of Keys (KeyboardEvent.h); charCode: the character
    // the key gives without Ctrl, 0 when none; command: the editing command
    // the platform binds to the key.
    void keyDown(int keyCode, char32_t charCode = 0, Modifiers m = {}, EditCommand command = EditCommand::None);
    void keyUp(int keyCode, char32_t charCode = 0, Modifiers m = {}, EditCommand command = EditCommand::None);
    // What hears every key after the stage, for every stage (the application).
    static void setKeyReceiver(std::weak_ptr<KeyReceiver> receiver);

    // --- Input method: to the focused object when it takes text ---
    void inputMethod(const InputMethodText& text);
    // The focused object if it takes text now, else null.
    std::shared_ptr<TextInput> textInput() const;

    // --- Hit testing (stage coordinates) ---
    std::shared_ptr<InteractiveObject> targetAt(Point p) const;
    std::shared_ptr<DisplayObject> topmostAt(Point p, const DisplayObject* exclude = nullptr) const;

    // --- Dragging (DisplayObject::startDrag/stopDrag/dropTarget come here) ---
    void startDrag(DisplayObject& object, bool lockCenter, std::optional<Rect> bounds);
    void stopDrag(const DisplayObject& object);
    std::shared_ptr<DisplayObject> dragged() const { return drag_.object.lock(); }
    std::shared_ptr<DisplayObject> dropTargetOf(const DisplayObject& object) const;
    // Every live dispatcher, for the display object calls that have no stage.
    static void forEach(const std::function<void(InputDispatcher&)>& f);

    // Called after each input event was dispatched, so that the host can
    // paint at once when the event changed something.
    void setAfterInput(std::function<void()> hook) { afterInput_ = std::move(hook); }

private:
    struct Finger {
        Point at;
        bool primary = false;
        bool mouse = false;
        bool drivesPointer = false;
        // The Ctrl+drag's second finger.
        bool mirror = false;
    };
    struct Drag {
        std::weak_ptr<DisplayObject> object;
        Point offset; // object position minus pointer, in the parent's space
        std::optional<Rect> bounds;
    };

    void beginFinger(int id, Point p, Modifiers m, bool mouse, bool mirror = false);
    Point mirrored(Point p) const;
    bool fromDevice(int id) const;
    void moveFinger(int id, Point p, Modifiers m);
    void endFinger(int id, Point p, Modifiers m);

    void movePointer(Point p, Modifiers m, bool dispatchMove);
    void pressPointer(Modifiers m);
    void releasePointer(Point p, Modifiers m);
    void updateOver(const std::shared_ptr<InteractiveObject>& under, Modifiers m);
    void moveDrag(Point p);
    void moveFocusOnPress(const std::shared_ptr<InteractiveObject>& pressed);
    void refreshButtons();

    void dispatchMouse(const char* type, const std::shared_ptr<InteractiveObject>& target, Modifiers m,
                       const std::shared_ptr<InteractiveObject>& related = nullptr, int delta = 0,
                       std::optional<Point> at = std::nullopt);
    void dispatchTouch(const char* type, int id, bool primary, Point p, Modifiers m);
    void dispatchKey(const char* type, int keyCode, char32_t charCode, Modifiers m, EditCommand command);
    bool onStage(const std::shared_ptr<InteractiveObject>& o) const;
    void finished();

    Stage& stage_;
    std::map<int, Finger> fingers_;
    // A pointer press is held (by the mouse button or the first finger).
    bool pressActive_ = false;
    std::weak_ptr<InteractiveObject> over_;
    std::weak_ptr<InteractiveObject> pressed_;
    std::vector<std::weak_ptr<InteractiveObject>> litButtons_; // buttons shown in another state than up
    Drag drag_;
    std::weak_ptr<DisplayObject> lastDragged_;
    std::weak_ptr<DisplayObject> lastDropTarget_;
    std::function<void()> afterInput_;
    int depth_ = 0; // nested input from listeners reports once, at the outermost call
};

} // namespace rt
