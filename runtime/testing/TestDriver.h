#pragma once

#include "runtime/core/Geometry.h"
#include "runtime/input/Modifiers.h"

#include <QImage>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rt {

class Stage;
class InputDispatcher;
struct InputMethodText;

// Drives a stage in a test: input at stage coordinates, the manual clock,
// application notices, waits for real network replies, rendering.
class TestDriver {
public:
    // A fresh manual clock (unless resetClock is false) and a stage of the
    // given size; resize is announced at the first frame.
    explicit TestDriver(int width = 1024, int height = 768, bool resetClock = true);
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    Stage& stage() const { return *stage_; }
    const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
    InputDispatcher& input() const;

    // --- Pointer (the mouse; its button drives the first finger, and with
    // Ctrl held and raw touch mode on, a second finger mirrored about the
    // stage's centre, as on a machine without a touch screen) ---
    void pointerMove(double x, double y, Modifiers m = {});
    void pointerDown(double x, double y, Modifiers m = {});
    void pointerUp(double x, double y, Modifiers m = {});
    // Move there, press and release.
    void click(double x, double y, Modifiers m = {});
    // Press at (x0, y0), move in `steps` equal moves to (x1, y1), release there.
    void drag(double x0, double y0, double x1, double y1, int steps = 4, Modifiers m = {});
    void wheel(double x, double y, int delta, Modifiers m = {});

    // --- Touch ---
    void touchBegin(int id, double x, double y);
    void touchMove(int id, double x, double y);
    void touchEnd(int id, double x, double y);
    void setTouchMode(bool raw);

    // --- Keys (codes of Keys in KeyboardEvent.h); Ctrl+X, C, V and A carry
    // their editing command, as on every platform ---
    void keyDown(int keyCode, char32_t charCode = 0, Modifiers m = {});
    void keyUp(int keyCode, char32_t charCode = 0, Modifiers m = {});
    // Down then up.
    void key(int keyCode, char32_t charCode = 0, Modifiers m = {});
    // One key per character of UTF-8 text.
    void type(const std::string& text);
    // The device back key, down and up.
    void pressBack();
    // What the platform's input method sends to the focused field.
    void inputMethod(const InputMethodText& text);

    // --- Time ---
    void advance(std::int64_t ms);
    void runFrame();
    void runFrames(int n);
    void runRenderPass(bool force = false);

    // --- Application notices ---
    void raiseActivate();
    void raiseDeactivate();
    void raiseExiting();
    // Quit requests reach the driver instead of ending the process.
    bool quitRequested() const { return quits_ > 0; }
    int quitCount() const { return quits_; }

    // Processes Qt events (network replies, decoded images) until the
    // predicate holds or the real-time bound passes; the clock stays.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

    // --- Rendering ---
    // The whole stage drawn afresh.
    QImage render() const;
    bool savePng(const std::string& path) const;
    // Paints what changed since the last paint onto the driver's screen, as
    // the host window does (all of it the first time and after a resize),
    // and returns the screen.
    const QImage& paint();
    // The part of the stage the last paint() drew.
    const QRegion& lastPainted() const { return lastPainted_; }

private:
    std::shared_ptr<Stage> stage_;
    int quits_ = 0;
    QImage screen_;
    QRegion lastPainted_;
};

} // namespace rt
