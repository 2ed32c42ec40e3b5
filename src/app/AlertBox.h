#pragma once

#include <memory>
#include <string>

namespace rt {
class Event;
class Stage;
class TextField;
class Timer;
} // namespace rt

// The on-screen prompt, one per application: a boxed text centred on the
// stage that stays fully opaque for about 5.4 s and then fades out over
// about 0.6 s. A new prompt replaces the text on show and starts its timing
// anew.
class AlertBox {
public:
    static constexpr double TICK_MS = 30;
    static constexpr double START_LEVEL = 10;
    static constexpr double FADE_STEP = 0.05;

    // Makes the one instance for the stage (replacing an earlier one).
    static void init(const std::shared_ptr<rt::Stage>& stage);
    // Shows the text; does nothing before init and after release.
    static void prompt(const std::string& text);
    // Ends the instance at program end: its timer must stop while the
    // scheduler still exists, so nothing of it may wait for static
    // destruction.
    static void release();

    // The instance and its field, for whoever must look at what is shown.
    static AlertBox* instance();
    const std::shared_ptr<rt::TextField>& dialog() const { return _dialog; }
    double level() const { return level_; }
    bool shown() const;

    ~AlertBox();

private:
    explicit AlertBox(std::weak_ptr<rt::Stage> stage);
    void show(const std::string& text);
    void handlerTimer(rt::Event& event);

    static std::unique_ptr<AlertBox> _singleton;
    std::weak_ptr<rt::Stage> stage_;
    std::shared_ptr<rt::TextField> _dialog;
    std::shared_ptr<rt::Timer> _timer;
    double level_ = 0;
};
