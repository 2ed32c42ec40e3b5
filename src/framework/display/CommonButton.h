#pragma once

#include "framework/display/UIObject.h"

#include <memory>
#include <string>

namespace rt {
class Event;
class TextField;
} // namespace rt

// The themed text button, drawn wholly from the style "common.button": a
// rounded gradient with a gloss per state ("normal", "over", "down"), the
// caption in the text format "caption" and the drop shadow "shadow". It is
// centred on its origin. It sends no command: owners listen for its click.
class CommonButton : public UIObject {
public:
    // The height of an auto-sized button and the margin beside its caption.
    static constexpr double DEFAULT_HEIGHT = 22;
    static constexpr double SPAN = 5;

    explicit CommonButton(std::string caption = "");

    std::string caption() const;
    // Changes the text only: the button keeps its size.
    void setCaption(const std::string& caption);

    bool autoSize() const { return _autoSize; }
    // True sizes the caption field around its text, keeping its centre, and
    // the button to that width + 2 × SPAN by DEFAULT_HEIGHT, once.
    void setAutoSize(bool value);

    // Ignored while auto-sized; otherwise the caption field takes the size
    // too.
    void setSize(double width, double height) override;

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _afterConfig() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override;

private:
    void handlerPointer(rt::Event& event);
    void _drawState(const char* state);

    std::string _captionText;
    std::shared_ptr<rt::TextField> _caption;
    bool _autoSize = false;
};
